// "Update Labels", "Set Layer", the library's colour chooser and the way out
// of the data map view, driven through their real templates and the system
// colour dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "appbase.h"
#include "dialogdriver.h"
#include "dmap.h"
#include "label.h"
#include "layer.h"
#include "pickcolor.h"
#include "setupfixture.h"

using testsupport::DialogDriver;

namespace {

using namespace setuptest;

// The object is returned by value. The label tests rely on the copy keeping its label.
APPBase MakeObject(const char* label)
{
    APPBase object(nullptr, 0, 0, 10, 10, "object");
    object.AddLabel(label);
    return object;
}

TEST(LabelDialog, OkWritesTheTypedLabelCutToWhatTheLabelHolds)
{
    APPBase object = MakeObject("pump");
    DialogDriver driver;
    std::string shown;
    // The edit box starts with the current label before the long text is typed.
    driver.ExpectCaption("Update Labels").ReadText(CLabel::TextId, &shown)
        .Type(CLabel::TextId, "a label that is far longer than twenty-seven").Press(IDOK);
    EXPECT_EQ(IDOK, CLabel(&object, nullptr).DoModal(nullptr));
    EXPECT_EQ("pump", shown);
    // Only the first 27 characters are kept, which ends the label on the space before "than".
    EXPECT_STREQ("a label that is far longer ", object.Label);
}

TEST(LabelDialog, CancelLeavesTheLabelAndAnEmptyLabelStartsEmpty)
{
    APPBase object = MakeObject("");
    DialogDriver driver;
    std::string shown = "unset";
    driver.ExpectCaption("Update Labels").ReadText(CLabel::TextId, &shown).Type(CLabel::TextId, "valve")
        .Press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, CLabel(&object, nullptr).DoModal(nullptr));
    EXPECT_EQ("", shown);
    EXPECT_STREQ("", object.Label);
}

TEST(LayerDialog, OkStoresTheTypedNumberAndTextThatIsNoNumberAsZero)
{
    struct Case {
        const char* typed;
        int expected;
    } cases[] = {{"-1", -1}, {"12", 12}, {"abc", 0}, {"123456789", 12345678}};
    for (const Case& c : cases) {
        int layer = 7;
        DialogDriver driver;
        std::string shown;
        driver.ExpectCaption("Set Layer").ReadText(CLayer::LayerId, &shown).Type(CLayer::LayerId, c.typed)
            .Press(IDOK);
        EXPECT_EQ(IDOK, CLayer(&layer).DoModal(nullptr));
        EXPECT_EQ("7", shown);
        EXPECT_EQ(c.expected, layer) << c.typed;
    }
}

TEST(LayerDialog, CancelLeavesTheCallersLayer)
{
    int layer = 3;
    DialogDriver driver;
    // The typed 9 is dropped by Cancel and the layer stays 3.
    driver.ExpectCaption("Set Layer").Type(CLayer::LayerId, "9").Press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, CLayer(&layer).DoModal(nullptr));
    EXPECT_EQ(3, layer);
}

TEST(DataMapView, EndsWithCancelWhicheverWayItIsLeft)
{
    struct Case {
        const char* way;
        std::function<void(DialogDriver::Script&)> leave;
    };
    const Case cases[] = {
        {"Enter on the list",
         [](DialogDriver::Script& s) {
             // Enter is pressed with the focus on the list, and the dialog still closes with
             // IDCANCEL.
             s.Do([](HWND d) { SetFocus(GetDlgItem(d, CDmap::ListId)); }).PressEnter();
         }},
        {"Escape", [](DialogDriver::Script& s) { s.PressEscape(); }},
        {"Cancel", [](DialogDriver::Script& s) { s.Press(IDCANCEL); }},
    };
    for (const Case& c : cases) {
        DialogDriver driver;
        c.leave(driver.ExpectCaption("Data Map View"));
        EXPECT_EQ(IDCANCEL, CDmap(nullptr).DoModal(nullptr)) << c.way;
    }
}

TEST(PickColor, ChoosesAColourAndKeepsCustomColoursForTheNextCaller)
{
    DialogDriver driver;
    driver.ExpectCaption("Color")
        .SetText(ColorRed, "10").SetText(ColorGreen, "20").SetText(ColorBlue, "30").Press(AddToCustom).Press(IDOK);
    unsigned long colour = RGB(1, 2, 3);
    // PickColor returns 1 on OK and writes the chosen colour through the pointer.
    EXPECT_EQ(1, PickColor(nullptr, &colour));
    EXPECT_EQ(RGB(10, 20, 30), colour);
    EXPECT_EQ(RGB(10, 20, 30), PickColorCustomColors()[0]);

    // Cancel: the colour stays; the custom table stays as it was mixed.
    std::string red;
    // The same driver queues a second "Color" dialog. Its red box shows 10, taken from the colour
    // the caller passed, and the typed 99 is dropped by Cancel.
    driver.ExpectCaption("Color").ReadText(ColorRed, &red).SetText(ColorRed, "99").Press(IDCANCEL);
    EXPECT_EQ(0, PickColor(nullptr, &colour));
    EXPECT_EQ("10", red);   // started from the caller's colour
    EXPECT_EQ(RGB(10, 20, 30), colour);
    // The custom table lasts between calls, and a cancelled dialog leaves it as the first call
    // left it.
    EXPECT_EQ(RGB(10, 20, 30), PickColorCustomColors()[0]);
}

}  // namespace
