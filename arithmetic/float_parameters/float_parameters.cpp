// float_parameters: the parameters of float, computed and composed from bits,
// each shown as sign, exponent and significand
//
// The parameters of the type float (IEEE 754 binary32).
//
// A float is stored in four bytes, least significant first:
//
//   byte 3           byte 2           byte 1     byte 0
//   s eeeeeee        e fffffff        ffffffff   ffffffff
//
// s is the sign (bit 31), e the 8-bit exponent field (bits 30 to 23) and f
// the 23-bit fraction (bits 22 to 0). The real parameters are not copied
// from <cfloat>: each is computed in float arithmetic or composed from its
// bit fields, and then shown by print_triplet as a number, as the triplet
// (sign, exponent, significand) and as its 32 bits. The constants of
// <cfloat> are printed beside them only for comparison.
//
// The bits are read and written through a copy of the storage as an
// array of four unsigned chars (std::memcpy): that is how C++ allows a
// program to look at the bytes of an object.
#include <array>
#include <bit>
#include <cfloat>
#include <cstdio>
#include <cstring>

using Bytes = std::array<unsigned char, 4>;

static_assert(sizeof(float) == 4 && std::endian::native == std::endian::little,
              "the byte layout below is that of a little-endian binary32 float");

// The four bytes of x's storage, and the float those bytes store.
Bytes bytes_of(float x)
{
    Bytes bytes;
    std::memcpy(bytes.data(), &x, sizeof x);
    return bytes;
}

float float_of(const Bytes& bytes)
{
    float x;
    std::memcpy(&x, bytes.data(), sizeof x);
    return x;
}

// Prints x as a number, as its triplet (s, E - 127 [E], m) and as its bits.
void print_triplet(float x)
{
    const Bytes bytes = bytes_of(x);
    // Bit k of the whole pattern: 0 is the lowest fraction bit, 31 the sign.
    auto bit = [&bytes](int k) { return (bytes[k / 8] >> (k % 8)) & 1; };

    int s = bit(31);
    int E = 0;
    for (int k = 30; k >= 23; k--)
        E = 2 * E + bit(k);

    // The fraction, lowest bit first: add the bit, then halve. After 23
    // steps f is the sum of bit k * 2^(k - 23). Every step is exact.
    float f = 0.0F;
    for (int k = 0; k <= 22; k++) {
        f = f + static_cast<float>(bit(k));
        f = f * 0.5F;
    }
    // The hidden bit is 1 for normalised numbers, 0 for zero and subnormals.
    float m = (E != 0) ? 1.0F + f : f;

    std::printf("\n");
    std::printf("   Broj (%s) = ", "float");
    if (E == 255 && m == 1.0F) {
        if (s == 0)
            std::printf("+Inf");
        else
            std::printf("-Inf");
    } else if (E == 255) {
        std::printf("NaN");
    } else {
        std::printf("%*.*e", 15, 8, static_cast<double>(x));
    }
    std::printf("\n");
    std::printf("   Triplet = ( %1d, %4d [%3u], %*.*e )\n", s, E - 127, static_cast<unsigned>(E),
                15, 8, static_cast<double>(m));

    std::printf("    %1d ", s);
    for (int k = 30; k >= 23; k--)
        std::printf("%1d", bit(k));
    std::printf("   ");
    for (int k = 22; k >= 0; k--) {
        std::printf("%1d", bit(k));
        if (k == 16 || k == 8)
            std::printf(" ");
    }
    std::printf("\n");
}

int main()
{
    // Sets the exponent field (bits 23 to 30) of y to the 8-bit pattern
    // field, bit by bit; the sign and the fraction stay as they are.
    auto set_exponent_field = [](float& y, unsigned field) {
        Bytes bytes = bytes_of(y);
        for (int j = 0; j < 8; j++) {
            int k = 23 + j;
            auto mask = static_cast<unsigned char>(1U << (k % 8));
            if (((field >> j) & 1U) != 0)
                bytes[k / 8] = static_cast<unsigned char>(bytes[k / 8] | mask);
            else
                bytes[k / 8] = static_cast<unsigned char>(bytes[k / 8] & ~mask);
        }
        y = float_of(bytes);
    };

    // 1, with its exponent field written out: 0111 1111 = 127.
    float one = 1.0F;
    set_exponent_field(one, 0x7FU);

    // The next float after 1: the lowest fraction bit set.
    Bytes bytes = bytes_of(one);
    bytes[0] = 1;
    float one_plus_prec = float_of(bytes);

    float prec = one_plus_prec - one;

    // The rounding check. 1 + prec/2 lies exactly halfway between 1 and
    // 1 + prec; rounding to nearest, ties to even, gives 1. 1 + 0.75 * prec
    // is nearer to 1 + prec. Each operation is rounded to float.
    float broj_1 = one + prec * 0.5F;
    float broj_2 = one + 0.75F * prec;
    int rnd = (!(broj_1 > one) && broj_2 != one) ? 1 : 0;
    float u = (rnd == 1) ? prec * 0.5F : prec;

    // The smallest normalised number: 1 with the exponent field 0000 0001.
    float Rmin = 1.0F;
    set_exponent_field(Rmin, 0x01U);

    // The smallest subnormal: only the lowest bit of the pattern is set.
    float RTmin = float_of(Bytes{1, 0, 0, 0});

    // The largest number: 2 - prec has all fraction bits set; clear the
    // sign bit and set the exponent field to 1111 1110 = 254.
    float Rmax = 2.0F - prec;
    bytes = bytes_of(Rmax);
    bytes[3] = static_cast<unsigned char>(bytes[3] & 0x7FU);
    Rmax = float_of(bytes);
    set_exponent_field(Rmax, 0xFEU);

    float Smax = 1.0F / Rmin;
    // Below Rmin: with gradual underflow this is the subnormal 2^-128.
    float Smin = 1.0F / Rmax;
    float Tol = Rmin / prec;

    const char* tip = "float";
    const int baza = 2;
    const int p = 24;
    const int t = 23;
    const int q = 23;
    const int w = 8;
    const int e_true_min = -126;
    const int e_true_max = 127;
    const int e_min = -125;
    const int e_max = 128;
    const int rnd_ieee = 1;

    std::printf("\n");
    std::printf(" Cjelobrojni parametri prikaza tipa %s:\n", tip);
    std::printf("\n");
    std::printf("   Baza prikaza = %*d  (FLT_RADIX = %d)\n", 4, baza, FLT_RADIX);
    std::printf("   Preciznost p = %*d  (FLT_MANT_DIG = %d)\n", 4, p, FLT_MANT_DIG);
    std::printf("   Duljina razlomljenog dijela t = %*d\n", 4, t);
    std::printf("   Duljina signifikanda  q = %*d\n", 4, q);
    std::printf("   Duljina karakteritike w = %*d\n", 4, w);
    std::printf("   Najmanji eksponent baze e_true_min = %*d\n", 4, e_true_min);
    std::printf("   Najveci eksponent baze  e_true_max = %*d\n", 4, e_true_max);
    std::printf("   Najmanji eksponent (Lapack)  e_min = %*d  (FLT_MIN_EXP = %d)\n", 4, e_min,
                FLT_MIN_EXP);
    std::printf("   Najveci eksponent (Lapack)   e_max = %*d  (FLT_MAX_EXP = %d)\n", 4, e_max,
                FLT_MAX_EXP);
    std::printf("   Indikator zaokruzivanja rnd = %*d\n", 4, rnd_ieee);

    std::printf("\n\n");
    std::printf(" Realni parametri prikaza tipa %s:\n", tip);
    std::printf("\n");
    std::printf("\n");
    std::printf(" Broj = 1:\n");
    print_triplet(one);

    std::printf("\n");
    std::printf(" Najmanji prikazivi broj 1 + prec (1 + epsilon) > 1:\n");
    print_triplet(one_plus_prec);

    std::printf("\n");
    std::printf(" Pripadni broj prec = epsilon  (FLT_EPSILON = %*.*eF):\n", 15, 8,
                static_cast<double>(FLT_EPSILON));
    print_triplet(prec);

    std::printf("\n\n");
    std::printf(" Provjera zaokruzivanja:\n");
    std::printf("\n");
    std::printf(" Pomocni broj_1 = 1 + prec / 2:\n");
    print_triplet(broj_1);

    std::printf("\n");
    std::printf(" Pomocni broj_2 = 1 + 0.75 * prec:\n");
    print_triplet(broj_2);

    std::printf("\n");
    std::printf(" Provjera zaokruzivanja: rnd = %*d\n", 4, rnd);

    std::printf("\n\n");
    std::printf(" Jedinicna greska zaokruzivanja u = eps:\n");
    print_triplet(u);

    std::printf("\n");
    std::printf(" Donja granica tocnih prikaza (\"underflow threshold\")\n");
    std::printf(" Najmanji normalizirani broj Rmin > 0  (FLT_MIN = %*.*eF):\n", 15, 8,
                static_cast<double>(FLT_MIN));
    print_triplet(Rmin);

    std::printf("\n");
    std::printf(" Najmanji broj RTmin > 0  (FLT_TRUE_MIN = %*.*eF):\n", 15, 8,
                static_cast<double>(FLT_TRUE_MIN));
    print_triplet(RTmin);

    std::printf("\n");
    std::printf(" Gornja granica tocnih prikaza (\"overflow threshold\")\n");
    std::printf(" Najveci broj Rmax  (FLT_MAX = %*.*eF):\n", 15, 8, static_cast<double>(FLT_MAX));
    print_triplet(Rmax);

    std::printf("\n");
    std::printf(" Reciprocna vrijednost donje granice, Smax = 1 / Rmin:\n");
    print_triplet(Smax);

    std::printf("\n");
    std::printf(" Reciprocna vrijednost gornje granice, Smin = 1 / Rmax:\n");
    print_triplet(Smin);

    std::printf("\n");
    std::printf(" Lapackov numericki parametar Tol = Rmin / Prec:\n");
    print_triplet(Tol);

    std::printf("\n\n ");
    for (int i = 0; i < 78; i++)
        std::printf("=");
    std::printf("\n\n");

    std::printf("        Mach_Base  = %*.1fF;\n", 6, 2.0);
    std::printf("        Mach_P     = %*.1fF;\n", 6, 24.0);
    std::printf("        Mach_T     = %*.1fF;\n", 6, 23.0);
    std::printf("        Mach_Q     = %*.1fF;\n", 6, 23.0);
    std::printf("        Mach_ETmin = %*.1fF;\n", 6, -126.0);
    std::printf("        Mach_ETmax = %*.1fF;\n", 6, 127.0);
    std::printf("        Mach_Emin  = %*.1fF;\n", 6, -125.0);
    std::printf("        Mach_Emax  = %*.1fF;\n", 6, 128.0);
    std::printf("        Mach_Rnd   = %*.1fF;\n", 6, static_cast<double>(static_cast<float>(rnd)));
    std::printf("        Mach_Eps   = %*.*eF;\n", 15, 8, static_cast<double>(u));
    std::printf("        Mach_Prec  = %*.*eF;\n", 15, 8, static_cast<double>(prec));
    std::printf("        Mach_Rmin  = %*.*eF;\n", 15, 8, static_cast<double>(Rmin));
    std::printf("        Mach_RTmin = %*.*eF;\n", 15, 8, static_cast<double>(RTmin));
    std::printf("        Mach_Rmax  = %*.*eF;\n", 15, 8, static_cast<double>(Rmax));
    std::printf("        Mach_Smin  = %*.*eF;\n", 15, 8, static_cast<double>(Smin));
    std::printf("        Mach_Smax  = %*.*eF;\n", 15, 8, static_cast<double>(Smax));
    std::printf("        Mach_Tol   = %*.*eF;\n", 15, 8, static_cast<double>(Tol));
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
