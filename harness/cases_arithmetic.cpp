// Cases of the programs on types, operators and arithmetic. They read
// nothing, so each has one case: its whole output.
#include "cases.hpp"

// Builds the tables anew on each call and returns them by value; case_tables moves them into its
// list. The input of every case is the empty string, which is how reads_input learns that these
// programs read nothing, and status and slow keep their defaults, 0 and false. In the raw strings
// every blank and line end counts: the text begins right after the opening parenthesis, so a
// report that starts with an empty line has its first line on the next source line, while
// log_table starts at once. Reindenting the text would change the expected output.
std::vector<ProgramCases> arithmetic_cases()  // NOLINT(readability-function-size): data
{
    // Some numbers can be checked by hand. The bracketed exponent is the true one plus 127: -23
    // gives 104. 1 / Rmax is about 2^-128, below Rmin = 2^-126, hence exponent field 0 and
    // fraction 0.25. For (18, 9), 18 * 17 * ... * 10 = 17643225600 leaves 463356416 modulo 2^32,
    // and divided by 9! = 362880 that gives 1276. For (30,15), 77558760 * 30 wraps to -1968204496,
    // and a fifteenth of it is -131213633. 3^19 is the last power of 3 that fits in an int. In
    // short_circuit, x and y both start from the row's first a, b, c.
    return {
        {"float_parameters",
         {
             // Values, bit patterns and triplets of the float parameters under
             // IEEE single precision: round to nearest, ties to even, gradual underflow.
             {"report", "the sample: the whole report of the parameters of float", "",
              R"txt(
 Cjelobrojni parametri prikaza tipa float:

   Baza prikaza =    2  (FLT_RADIX = 2)
   Preciznost p =   24  (FLT_MANT_DIG = 24)
   Duljina razlomljenog dijela t =   23
   Duljina signifikanda  q =   23
   Duljina karakteritike w =    8
   Najmanji eksponent baze e_true_min = -126
   Najveci eksponent baze  e_true_max =  127
   Najmanji eksponent (Lapack)  e_min = -125  (FLT_MIN_EXP = -125)
   Najveci eksponent (Lapack)   e_max =  128  (FLT_MAX_EXP = 128)
   Indikator zaokruzivanja rnd =    1


 Realni parametri prikaza tipa float:


 Broj = 1:

   Broj (float) =  1.00000000e+00
   Triplet = ( 0,    0 [127],  1.00000000e+00 )
    0 01111111   0000000 00000000 00000000

 Najmanji prikazivi broj 1 + prec (1 + epsilon) > 1:

   Broj (float) =  1.00000012e+00
   Triplet = ( 0,    0 [127],  1.00000012e+00 )
    0 01111111   0000000 00000000 00000001

 Pripadni broj prec = epsilon  (FLT_EPSILON =  1.19209290e-07F):

   Broj (float) =  1.19209290e-07
   Triplet = ( 0,  -23 [104],  1.00000000e+00 )
    0 01101000   0000000 00000000 00000000


 Provjera zaokruzivanja:

 Pomocni broj_1 = 1 + prec / 2:

   Broj (float) =  1.00000000e+00
   Triplet = ( 0,    0 [127],  1.00000000e+00 )
    0 01111111   0000000 00000000 00000000

 Pomocni broj_2 = 1 + 0.75 * prec:

   Broj (float) =  1.00000012e+00
   Triplet = ( 0,    0 [127],  1.00000012e+00 )
    0 01111111   0000000 00000000 00000001

 Provjera zaokruzivanja: rnd =    1


 Jedinicna greska zaokruzivanja u = eps:

   Broj (float) =  5.96046448e-08
   Triplet = ( 0,  -24 [103],  1.00000000e+00 )
    0 01100111   0000000 00000000 00000000

 Donja granica tocnih prikaza ("underflow threshold")
 Najmanji normalizirani broj Rmin > 0  (FLT_MIN =  1.17549435e-38F):

   Broj (float) =  1.17549435e-38
   Triplet = ( 0, -126 [  1],  1.00000000e+00 )
    0 00000001   0000000 00000000 00000000

 Najmanji broj RTmin > 0  (FLT_TRUE_MIN =  1.40129846e-45F):

   Broj (float) =  1.40129846e-45
   Triplet = ( 0, -127 [  0],  1.19209290e-07 )
    0 00000000   0000000 00000000 00000001

 Gornja granica tocnih prikaza ("overflow threshold")
 Najveci broj Rmax  (FLT_MAX =  3.40282347e+38F):

   Broj (float) =  3.40282347e+38
   Triplet = ( 0,  127 [254],  1.99999988e+00 )
    0 11111110   1111111 11111111 11111111

 Reciprocna vrijednost donje granice, Smax = 1 / Rmin:

   Broj (float) =  8.50705917e+37
   Triplet = ( 0,  126 [253],  1.00000000e+00 )
    0 11111101   0000000 00000000 00000000

 Reciprocna vrijednost gornje granice, Smin = 1 / Rmax:

   Broj (float) =  2.93873588e-39
   Triplet = ( 0, -127 [  0],  2.50000000e-01 )
    0 00000000   0100000 00000000 00000000

 Lapackov numericki parametar Tol = Rmin / Prec:

   Broj (float) =  9.86076132e-32
   Triplet = ( 0, -103 [ 24],  1.00000000e+00 )
    0 00011000   0000000 00000000 00000000


 ==============================================================================

        Mach_Base  =    2.0F;
        Mach_P     =   24.0F;
        Mach_T     =   23.0F;
        Mach_Q     =   23.0F;
        Mach_ETmin = -126.0F;
        Mach_ETmax =  127.0F;
        Mach_Emin  = -125.0F;
        Mach_Emax  =  128.0F;
        Mach_Rnd   =    1.0F;
        Mach_Eps   =  5.96046448e-08F;
        Mach_Prec  =  1.19209290e-07F;
        Mach_Rmin  =  1.17549435e-38F;
        Mach_RTmin =  1.40129846e-45F;
        Mach_Rmax  =  3.40282347e+38F;
        Mach_Smin  =  2.93873588e-39F;
        Mach_Smax  =  8.50705917e+37F;
        Mach_Tol   =  9.86076132e-32F;
)txt"},
         }},
        {"binomial_methods",
         {
             {"first_failures", "the sample: where each method first goes wrong in 32 bits", "",
              "   BN: (18, 9) =        1276 <>       48620\n"
              "\n"
              "   Up: (30,15) =  -131213633 <>   155117520\n"
              "\n"
              " Down: (30,15) =  -131213633 <>   155117520\n"
              "\n"
              "  Add: (34,16) = -2091005866 <= max{  1037158320,  1166803110 }\n"
              "  Add: (34,17) = -1961361076 <= max{  1166803110,  1166803110 }\n"},
         }},
        {"log_table",
         {
             // Lines 5, 10, 13, 15 and 17: the quotient falls just below the exponent.
             {"powers_of_3",
              "the sample: the logarithms of 3^1 to 3^19, some integer parts one too small", "",
              R"txt(broj =          3  log =  1.000000000000000  int =  1
broj =          9  log =  2.000000000000000  int =  2
broj =         27  log =  3.000000000000000  int =  3
broj =         81  log =  4.000000000000000  int =  4
broj =        243  log =  4.999999999999999  int =  4
broj =        729  log =  6.000000000000000  int =  6
broj =       2187  log =  7.000000000000000  int =  7
broj =       6561  log =  8.000000000000000  int =  8
broj =      19683  log =  9.000000000000000  int =  9
broj =      59049  log =  9.999999999999998  int =  9
broj =     177147  log = 11.000000000000000  int = 11
broj =     531441  log = 12.000000000000000  int = 12
broj =    1594323  log = 12.999999999999998  int = 12
broj =    4782969  log = 14.000000000000000  int = 14
broj =   14348907  log = 14.999999999999998  int = 14
broj =   43046721  log = 16.000000000000000  int = 16
broj =  129140163  log = 16.999999999999996  int = 16
broj =  387420489  log = 18.000000000000000  int = 18
broj = 1162261467  log = 19.000000000000000  int = 19
)txt"},
         }},
        {"function_argument",
         {{"two_lines", "the sample: two results, integer and real arithmetic mixed", "",
           "4\n5\n"}}},
        {"short_circuit",
         {
             {"two_tables", "the sample: which operands of || and && are evaluated", "",
              R"txt(
  x = a++ || b++ && c++;  y = b++ && c++ || a++;

  a  b  c   x   a  b  c   y   a  b  c
 ------------------------------------
  0  0  0   0   1  1  0   0   1  1  0
  0  0  1   0   1  1  1   0   1  1  1
  0  1  0   0   1  2  1   0   1  2  1
  0  1  1   1   1  2  2   1   0  2  2
  1  0  0   1   2  0  0   1   2  1  0
  1  0  1   1   2  0  1   1   2  1  1
  1  1  0   1   2  1  0   1   2  2  1
  1  1  1   1   2  1  1   1   1  2  2


  x = a++ && b++ || c++;  y = b++ && a++ || c++;

  a  b  c   x   a  b  c   y   a  b  c
 ------------------------------------
  0  0  0   0   1  0  1   0   0  1  1
  0  0  1   1   1  0  2   1   0  1  2
  0  1  0   0   1  1  1   0   1  2  1
  0  1  1   1   1  1  2   1   1  2  2
  1  0  0   0   2  1  1   0   1  1  1
  1  0  1   1   2  1  2   1   1  1  2
  1  1  0   1   2  2  0   1   2  2  0
  1  1  1   1   2  2  1   1   2  2  1
)txt"},
         }},
        {"logic_results",
         {{"three_results", "the sample: three fixed results", "",
           "rezultat = 1\nrezultat = 0\nrezultat = 0\n"}}},
        {"fixed_n", {{"n_1", "the sample: the fixed value of n", "", " n = 1\n"}}},
        {"fixed_pair_a", {{"a_10_b_7", "the sample: the fixed pair", "", "a = 10\nb = 7\n"}}},
        {"fixed_pair_b", {{"a_4_b_10", "the sample: the fixed pair", "", "a = 4\nb = 10\n"}}},
    };
}
