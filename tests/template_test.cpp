// The gallery's templates: every field is made safe for HTML unless the
// template asks for it as it is, sections show, hide and repeat, and a
// name that no field has stops the writer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "named_rows.hpp"
#include "template.hpp"

namespace {

struct Filled : rows::Named {
    std::string text;      // the template
    std::string expected;  // filled with the fields below
};

Fields fields()
{
    Fields item_a{{{"name", "a<b"}}, {{"last", false}}, {}};
    Fields item_b{{{"name", "c&d"}}, {{"last", true}}, {}};
    return {{{"title", "x < y & \"z\""}, {"markup", "<b>bold</b>"}, {"name", "outer"}},
            {{"on", true}, {"off", false}},
            {{"items", {item_a, item_b}}, {"none", {}}}};
}

// clang-format off
const Filled filled[] = {
    {{"field_escaped"}, "<h1>{{title}}</h1>", "<h1>x &lt; y &amp; &quot;z&quot;</h1>"},
    {{"raw_field_as_it_is"}, "<p>{{{markup}}}</p>", "<p><b>bold</b></p>"},
    {{"flag_shows"}, "[{{#on}}yes{{/on}}{{^on}}no{{/on}}]", "[yes]"},
    {{"flag_hides"}, "[{{#off}}yes{{/off}}{{^off}}no{{/off}}]", "[no]"},
    {{"list_repeats_with_its_own_fields"}, "{{#items}}<li>{{name}}</li>{{/items}}",
     "<li>a&lt;b</li><li>c&amp;d</li>"},
    {{"item_sees_the_outer_fields"}, "{{#items}}{{title}};{{/items}}",
     "x &lt; y &amp; &quot;z&quot;;x &lt; y &amp; &quot;z&quot;;"},
    {{"item_flag_inside_a_list"}, "{{#items}}{{name}}{{^last}}, {{/last}}{{/items}}",
     "a&lt;b, c&amp;d"},
    {{"empty_list"}, "{{#none}}x{{/none}}{{^none}}nothing{{/none}}", "nothing"},
    {{"text_without_tags"}, "plain\n", "plain\n"},
};
// clang-format on

class Template : public testing::TestWithParam<Filled> {};

TEST_P(Template, IsFilled)
{
    EXPECT_EQ(fill_text(GetParam().text, fields()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Template, testing::ValuesIn(filled), rows::name_of<Filled>);

TEST(Template, StopsOnANameNoFieldHas)
{
    EXPECT_THROW(fill_text("{{titel}}", fields()), std::runtime_error);
    EXPECT_THROW(fill_text("{{#of}}x{{/of}}", fields()), std::runtime_error);
    EXPECT_THROW(fill_text("{{#on}}x", fields()), std::runtime_error);
}

}  // namespace
