// The data-sheet XML dialect: what each writer writes reads back, the
// dialect's own cases, malformed input rejected with a clear error, and a
// small fuzz run over mutated files.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dsxml.h"

namespace {

// Splits the text at each CR LF. Text after the last one is not returned and fails the check
// below. For example, a CR LF b CR LF gives a and b, with at ending at 6, the text's size.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
    return lines;
}

DSElementDesc Field(const char* name, int16_t x, int16_t y, const char* value)
{
    DSElementDesc d;
    d.Kind = DSFieldKind;
    // snprintf cuts a long name to fit FieldName and always terminates it.
    std::snprintf(d.FieldName, sizeof d.FieldName, "%s", name);
    d.X = x;
    d.Y = y;
    d.Value = value;
    return d;
}

const char* const Header =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
    "<?xml-stylesheet href=\"Heat Treat Info.xsl\"?>\r\n"
    "<Data-Sheet>\r\n";

}  // namespace

TEST(DataSheetXml, ElementFileReadsBackOneFieldPerName)
{
    std::string text = ElementFileText("Batch report", {"Operator", "Furnace no", "Load <kg> & more"});
    std::vector<std::string> lines = Lines(text);
    // Three header lines, the title, twelve lines per field and the closing tag: 3 + 1 + 36 + 1 =
    // 41 lines for three names.
    ASSERT_EQ(lines.size(), 3u + 1 + 3 * 12 + 1);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    EXPECT_EQ(lines[1], "<?xml-stylesheet href=\"Heat Treat Info.xsl\"?>");
    EXPECT_EQ(lines[3], "<Data-Sheet-Title>Batch report</Data-Sheet-Title>");
    EXPECT_EQ(lines[4], "<Data-Sheet-Field>");
    EXPECT_EQ(lines[5], "<FieldName>Operator</FieldName>");
    EXPECT_EQ(lines[6], "<XLOC>0</XLOC>");
    EXPECT_EQ(lines[13], "<FontFace></FontFace>");
    EXPECT_EQ(lines[14], "<InUse>0</InUse>");
    EXPECT_EQ(lines.back(), "</Data-Sheet>");

    DSXmlReader r;
    ASSERT_TRUE(r.Read(text)) << r.Error;
    ASSERT_EQ(r.Elements.size(), 3u) << "the title makes no description";
    EXPECT_STREQ(r.Elements[0].FieldName, "Operator");
    EXPECT_STREQ(r.Elements[1].FieldName, "Furnace no");
    EXPECT_STREQ(r.Elements[2].FieldName, "Load <kg> & more") << "unescaped text reads back as written";
    for (const DSElementDesc& d : r.Elements) {
        EXPECT_EQ(d.Kind, DSFieldKind);
        EXPECT_STREQ(d.FontFace, "");
        EXPECT_EQ(d.InUse, 0);
    }
    // A name that is empty ends the list.
    EXPECT_EQ(Lines(ElementFileText("t", {"A", "", "B"})).size(), 3u + 1 + 12 + 1);
}

TEST(DataSheetXml, LayoutFileReadsBackFieldsCaptionsAndImage)
{
    DSElementDesc temp = Field("Temp", 40, -5, "812.5");
    temp.TextColor = 65280;
    temp.TextJust = 2;
    temp.FontHeight = -12;
    temp.FontWeight = 700;
    temp.FontItalic = 1;
    temp.InUse = 1;
    DSElementDesc caption;
    caption.Kind = DSCaptionKind;
    caption.X = 10;
    caption.Y = 20;
    caption.Value = "Temperature < limit ";
    caption.TextColor = int32_t(0x80FF00FFu);   // high bit set: written unsigned
    DSElementDesc image;
    image.Kind = DSImageKind;
    image.X = 300;
    image.Y = 400;
    image.Value = "C:\\CHARTS\\demo 20260307 090502.bmp";
    // The caption after this unnamed field is expected to vanish with it. Six elements therefore
    // read back as four: Temp, the first caption, the image and Two words.
    DSElementDesc unnamed = Field("", 1, 1, "gone");
    DSElementDesc plain = Field("Two words ", 5, 6, "");

    std::string text = LayoutFileText({temp, caption, unnamed, caption, image, plain});
    // A layout file's title line is expected to hold the fixed word Title.
    EXPECT_EQ(Lines(text)[3], "<Data-Sheet-Title>Title</Data-Sheet-Title>");
    DSXmlReader r;
    ASSERT_TRUE(r.Read(text)) << r.Error;
    ASSERT_EQ(r.Elements.size(), 4u) << "an unnamed field writes nothing, not even its caption";
    const DSElementDesc& f = r.Elements[0];
    EXPECT_EQ(f.Kind, DSFieldKind);
    EXPECT_STREQ(f.FieldName, "Temp");
    EXPECT_EQ(f.X, 40);
    EXPECT_EQ(f.Y, -5);
    EXPECT_EQ(f.TextColor, 65280);
    EXPECT_EQ(f.TextJust, 2);
    EXPECT_EQ(f.FontHeight, -12);
    EXPECT_EQ(f.FontWeight, 700);
    EXPECT_EQ(f.FontItalic, 1);
    EXPECT_EQ(f.InUse, 1);
    EXPECT_EQ(f.Value, "812.5");
    const DSElementDesc& c = r.Elements[1];
    EXPECT_EQ(c.Kind, DSCaptionKind);
    EXPECT_EQ(c.X, 10);
    EXPECT_EQ(c.Y, 20);
    EXPECT_EQ(c.Value, "Temperature < limit ");
    EXPECT_EQ(uint32_t(c.TextColor), 0x80FF00FFu);
    // 0x80FF00FF written as an unsigned decimal is 2164195583, and reading it back is expected to
    // restore the same bits.
    EXPECT_NE(text.find("<TextColor>2164195583</TextColor>\r\n"), std::string::npos);
    EXPECT_EQ(r.Elements[2].Kind, DSImageKind);
    EXPECT_EQ(r.Elements[2].X, 300);
    EXPECT_EQ(r.Elements[2].Value, image.Value);
    EXPECT_STREQ(r.Elements[3].FieldName, "Two words ") << "inner and trailing blanks kept";
}

TEST(DataSheetXml, DataFileHoldsNamesAndValuesOnly)
{
    // The empty name ends the list, so After is not written: 3 + 2 * 4 + 1 = 12 lines.
    std::string text = DataFileText({{"Operator", "J. Smith"}, {"Note", "a<b & c>d"}, {"", "x"}, {"After", "y"}});
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u + 2 * 4 + 1);
    EXPECT_EQ(lines[2], "<Data-Sheet>");
    EXPECT_EQ(lines[3], "<Data-Sheet-Field>");
    EXPECT_EQ(lines[9], "<SysData>a<b & c>d</SysData>") << "nothing escaped";
    DSXmlReader r;
    ASSERT_TRUE(r.Read(text)) << r.Error;
    ASSERT_EQ(r.Elements.size(), 2u);
    EXPECT_STREQ(r.Elements[0].FieldName, "Operator");
    EXPECT_EQ(r.Elements[0].Value, "J. Smith");
    EXPECT_EQ(r.Elements[1].Value, "a<b & c>d");
    // An empty list leaves only the three header lines and the closing tag.
    EXPECT_EQ(Lines(DataFileText({})).size(), 4u);
}

TEST(DataSheetXml, ReaderFollowsTheDialect)
{
    struct Case {
        const char* what;
        std::string body;
        size_t elements;
        std::string name;
        std::string value;
    };
    // Each body sits between Header and a closing tag. elements counts the Data-Sheet-Field
    // starts, and the name and value are checked on the first element only. A 60-character name is
    // expected to keep 40.
    const Case cases[] = {
        {"tags on lines of their own, text through the lexer",
         "<Data-Sheet-Field>\r\n<FieldName>\r\nTemp\r\n</FieldName>\r\n</Data-Sheet-Field>\r\n", 1, "Temp", ""},
        {"a comment line is skipped whole", "<!-- <FieldName>x</FieldName> -->\r\n<Data-Sheet-Field>\r\n", 1, "", ""},
        {"an attribute is read over", "<Data-Sheet-Field kind=\"plain\">\r\n<FieldName>A</FieldName>\r\n", 1, "A",
         ""},
        {"keys before the first item are dropped", "<FieldName>lost</FieldName>\r\n<Data-Sheet-Field>\r\n", 1, "",
         ""},
        {"unknown tags set nothing", "<Data-Sheet-Field>\r\n<Colour>7</Colour>\r\n<SysData>v</SysData>\r\n", 1, "",
         "v"},
        {"a long name is cut to its field",
         "<Data-Sheet-Field>\r\n<FieldName>" + std::string(60, 'n') + "</FieldName>\r\n", 1, std::string(40, 'n'),
         ""},
        {"names are compared exactly", "<data-sheet-field>\r\n", 0, "", ""},
    };
    for (const Case& k : cases) {
        DSXmlReader r;
        ASSERT_TRUE(r.Read(Header + k.body + "</Data-Sheet>\r\n")) << k.what << ": " << r.Error;
        ASSERT_EQ(r.Elements.size(), k.elements) << k.what;
        if (!k.elements) continue;
        EXPECT_EQ(r.Elements[0].FieldName, k.name) << k.what;
        EXPECT_EQ(r.Elements[0].Value, k.value) << k.what;
    }
    DSXmlReader r;
    // With no CR LF after it, the FieldName line is never read, so the element already started
    // keeps an empty name.
    ASSERT_TRUE(r.Read(Header + std::string("<Data-Sheet-Field>\r\n<FieldName>A</FieldName>")));
    ASSERT_EQ(r.Elements.size(), 1u);
    EXPECT_STREQ(r.Elements[0].FieldName, "") << "a last line without a line end is not read";
    // 4294967295 is expected to wrap to -1 in the signed TextColor. For "  -5x", leading blanks
    // are skipped and reading stops at x, giving -5. abc gives 0.
    ASSERT_TRUE(r.Read(Header + std::string("<Data-Sheet-Field>\r\n<TextColor>4294967295</TextColor>\r\n"
                                            "<XLOC>  -5x</XLOC>\r\n<YLOC>abc</YLOC>\r\n")));
    EXPECT_EQ(r.Elements[0].TextColor, -1);
    EXPECT_EQ(r.Elements[0].X, -5);
    EXPECT_EQ(r.Elements[0].Y, 0);
}

TEST(DataSheetXml, MalformedInputIsRejectedWithItsLine)
{
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"\"<\" and a blank", "<SysData>a < b"},
        {"\"<\" and a tab", "<\tFieldName>"},
        {"a tab in text", "<SysData>\ta"},
        {"\"<\" and \">\"", "<>"},
        {"\"<\" and \"=\"", "<=x>"},
        {"\"<\" and a quote", "<\"x\">"},
        {"a digit after \"<\"", "<1>"},
        {"a number as attribute value", "<Data-Sheet-Field id=\"12\">"},
        {"a line ending after \"<\"", "<FieldName>x<"},
        {"a line ending inside a tag", "<FieldName"},
        {"a character no word holds", "<Field(Name)>"},
        {"a byte above 127 in a tag", "<Feld\xe9>"},
        {"a start tag without its name", "< >"},
        {"a stray closer", ">"},
        {"a stray quote", "\"x\""},
    };
    for (const Case& k : cases) {
        DSXmlReader r;
        EXPECT_FALSE(r.Read(Header + std::string("<Data-Sheet-Field>\r\n") + k.line + "\r\n</Data-Sheet>\r\n"))
            << k.what;
        EXPECT_EQ(r.ErrorLine, 5) << k.what << ": " << r.Error;
        EXPECT_EQ(r.Error.rfind("Error processing input line 5", 0), 0u) << r.Error;
        EXPECT_TRUE(r.Elements.empty()) << k.what;
    }
}

TEST(DataSheetXml, InputThatOnceRecursedWithoutEndIsRead)
{
    // A start tag as the last token, or nothing but the header: the descent
    // ends at the end of the input.
    for (const char* body : {"<Data-Sheet-Field>\r\n", "", "</Data-Sheet>\r\n<a>\r\n"}) {
        // The third input closes the sheet and then opens an unknown tag after it; all three
        // inputs are expected to read.
        DSXmlReader r;
        EXPECT_TRUE(r.Read(std::string(Header) + body)) << r.Error;
    }
    // Deep nesting is a loop, not a recursion.
    std::string deep = Header;
    // Each start tag opens one element, so 20000 elements are expected back.
    for (int i = 0; i < 20000; ++i) deep += "<Data-Sheet-Field>\r\n";
    DSXmlReader r;
    ASSERT_TRUE(r.Read(deep)) << r.Error;
    EXPECT_EQ(r.Elements.size(), 20000u);
}

// Mutated writer output (fixed seed, bounded count): every mutant is read or
// rejected, never a crash or a hang; what is read has bounded fields.
TEST(DataSheetXml, FuzzedFilesAreReadOrRejected)
{
    // The seeds are one output from each writer, taken in turn by round % 3.
    DSElementDesc temp = Field("Temp", 40, 50, "812.5");
    DSElementDesc caption;
    caption.Kind = DSCaptionKind;
    caption.Value = "Caption";
    const std::string seeds[] = {
        ElementFileText("Batch", {"Operator", "Furnace"}),
        LayoutFileText({temp, caption}),
        DataFileText({{"Operator", "J. Smith"}, {"Load", "12 kg"}}),
    };
    // Markup characters, blanks, line ends, letters, digits and two bytes above 127. sizeof minus
    // 1 keeps the string's terminator out of the draw.
    const char alphabet[] = "<>/=\" \t\r\n?!abcXYZ019-_.\\:;(%,\xe9\x80";
    // A fixed seed makes the same 3000 mutants on every run, so a failure repeats.
    std::mt19937 random(20260307);
    int read = 0, rejected = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[round % 3];
        // One to six edits per round.
        int edits = 1 + int(random() % 6);
        // The empty check keeps random() % text.size() from dividing by zero once erasures have
        // used up the text.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = random() % text.size();
            char c = alphabet[random() % (sizeof alphabet - 1)];
            // Four kinds of edit: replace, insert, erase one to eight characters, or insert a copy
            // of up to 40 characters from elsewhere. erase and substr clamp a count that runs past
            // the end.
            switch (random() % 4) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, 1, c); break;
            case 2: text.erase(at, 1 + random() % 8); break;
            default: text.insert(at, text.substr(random() % text.size(), random() % 40)); break;
            }
        }
        DSXmlReader r;
        if (r.Read(text)) {
            ++read;
            for (const DSElementDesc& d : r.Elements) {
                // A terminator inside each array shows that the copy into the fixed fields stayed
                // in bounds.
                EXPECT_LT(std::char_traits<char>::length(d.FieldName), sizeof d.FieldName);
                EXPECT_LT(std::char_traits<char>::length(d.FontFace), sizeof d.FontFace);
            }
        } else {
            ++rejected;
            // A rejected read must name a line from 1 up and keep no elements.
            EXPECT_GT(r.ErrorLine, 0);
            EXPECT_TRUE(r.Elements.empty());
        }
    }
    // Both outcomes must occur, so the mutants reach both the reader's accepting and rejecting
    // paths.
    EXPECT_GT(read, 0);
    EXPECT_GT(rejected, 0);
}
