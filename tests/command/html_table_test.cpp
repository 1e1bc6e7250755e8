// The clipboard's HTML table: every cell text, marked as text for a spreadsheet.
#include "command/html_table.h"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

// The expected string is the entire output, so the line breaks, the final newline and the style on
// each cell are all pinned. Four different texts fix the order: row 0 left to right, then row 1.
TEST(HtmlTextTable, EveryCellIsTextRowByRow) {
    GridTexts block(rasm{2, 2});
    block.text(0, 0) = "20/3";
    block.text(0, 1) = "-1/2";
    block.text(1, 0) = "0";
    block.text(1, 1) = "7";
    const std::string cell = "<td style='mso-number-format:\"\\@\"'>";
    EXPECT_EQ(htmlTextTable(block),
              "<html><head><meta charset=\"utf-8\"></head><body><table>\n<tr>" + cell +
                  "20/3</td>" + cell + "-1/2</td></tr>\n<tr>" + cell + "0</td>" + cell +
                  "7</td></tr>\n</table></body></html>\n");
}

TEST(HtmlTextTable, TextsAreEscaped) {
    GridTexts block(rasm{1, 1});
    block.text(0, 0) = "<b>&\"";
    const std::string html = htmlTextTable(block);
    // Anchoring on the end of the opening tag and on the closing tag makes this the cell's whole
    // content, with each special character escaped exactly once.
    EXPECT_NE(html.find(">&lt;b&gt;&amp;&quot;</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos) << html;
}

} // namespace
} // namespace korvalen
