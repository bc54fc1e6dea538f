// The data-sheet control and its fields on the canvas, the data file,
// profile round trips and the builder dialog.
#include <algorithm>

#include "appref.h"
#include "dialog2.h"
#include "dravikfixture.h"
#include "dscontrol.h"
#include "dsfiles.h"
#include "dsxml.h"
#include "globals.h"
#include "idlg.h"
#include "kavrun_process.h"
#include "profile.h"
#include "registry.h"

using dravtest::ChooseFile;
using dravtest::Lines;
using testsupport::Boxes;
using testsupport::DialogDriver;

namespace {

// Controls are made through the plug-in's create function and fields through the control, so each
// field is linked into the control's chain; ChainNames walks FirstField then Next and lists the
// names in chain order.
class DataSheetFields : public dravtest::DataSheet {
protected:
    // A control made through the plug-in's create function, in APToolArray.
    DataSheetControl* Create()
    {
        // Null unless exactly one tool was appended, so a create call that adds nothing, or more
        // than one tool, fails the caller's ASSERT instead of casting the wrong entry.
        size_t before = APToolArray.size();
        ToolCreateTable[entry_](DataSheetControl::Type);
        if (APToolArray.size() != before + 1) return nullptr;
        return dynamic_cast<DataSheetControl*>(APToolArray.back());
    }
    DSField* AddField(DataSheetControl* c, const char* name) { return c->AddField(window_, name); }
    std::vector<std::string> ChainNames(const DataSheetControl* c)
    {
        std::vector<std::string> names;
        for (DSField* f = c->FirstField; f; f = f->Next) names.push_back(f->FieldName);
        return names;
    }
};

}  // namespace

TEST_F(DataSheetFields, PluginPlacesAControl)
{
    // The last menu entry of type 80 is taken if several match.
    const MenuClass* entry = nullptr;
    for (const MenuClass* m : MenuArray)
        if (m && m->TypeId == 80u) entry = m;
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Caption, "Data Sheet");
    // Passing the other type codes to the create function must add no tool at all.
    for (int other : {37, 81, 82}) ToolCreateTable[entry_](other);
    EXPECT_TRUE(APToolArray.empty());

    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ObSize, 376);
    EXPECT_STREQ(c->ObDesc, "WDSCtrl");
    EXPECT_STREQ(c->ToolName, "Data Sheet");
    EXPECT_STREQ(c->SecondName, "Data Sheet");
    EXPECT_EQ(c->X, 32);
    EXPECT_EQ(c->Y, 20);
    EXPECT_EQ(c->Width, 99);
    EXPECT_EQ(c->Height, 134);
    EXPECT_EQ(c->Layer, -1);
    // X plus Width: 32 + 99 = 131.
    EXPECT_EQ(c->ToolRect.right, 131);
    EXPECT_NE(c->Picture, nullptr);
    EXPECT_NE(c->DataConnector, nullptr);
    EXPECT_EQ(c->FieldCount, 0);
}

TEST_F(DataSheetFields, FieldsTypedInRunModeReachTheDataFile)
{
    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    DSField* op = AddField(c, "Operator");
    DSField* load = AddField(c, "Load");

    // Nothing but command 5 writes.
    c->RunCmd(window_, -1, 4, 0, 0, 0);
    // The fixture's folder starts empty, so the data file existing here would mean command 4 wrote
    // it.
    EXPECT_EQ(GetFileAttributesA(DataSheetFileName), INVALID_FILE_ATTRIBUTES);

    DialogDriver driver;
    // The queued dialogs answer the three clicks in order; the third is cancelled. The angle
    // brackets and ampersand check that the value reaches the file exactly as typed.
    driver.ExpectCaption("Input Parameter").Type(CIdlg::ValueId, "J. <Smith> & Co").Press(IDOK);
    driver.ExpectCaption("Input Parameter").Type(CIdlg::ValueId, "12 kg").Press(IDOK);
    driver.ExpectCaption("Input Parameter").Type(CIdlg::ValueId, "discarded").Press(IDCANCEL);
    op->RunCmd(window_, -1, -1, 0, 0, WM_LBUTTONDOWN);
    load->RunCmd(window_, -1, -1, 0, 0, WM_LBUTTONDOWN);
    load->RunCmd(window_, -1, -1, 0, 0, WM_LBUTTONDOWN);
    EXPECT_STREQ(op->Value(), "J. <Smith> & Co");
    EXPECT_STREQ(load->Value(), "12 kg") << "Cancel keeps the old text";

    c->RunCmd(window_, -1, DataSheetControl::CmdExport, 0, 0, 0);
    std::vector<std::string> lines = Lines(testsupport::ReadFileText(DataSheetFileName));
    // Each field adds four lines, as the one-field export below shows: 12 lines for two fields, 8
    // for one.
    ASSERT_EQ(lines.size(), 3u + 2 * 4 + 1);
    EXPECT_EQ(lines[5], "<SysData>J. <Smith> & Co</SysData>");
    ASSERT_TRUE(ReadDataSheetFile(nullptr, DataSheetFileName));
    ASSERT_EQ(ReadElements().size(), 2u);
    EXPECT_STREQ(ReadElements()[1].FieldName, "Load");
    EXPECT_EQ(ReadElements()[1].Value, "12 kg");

    // A field deleted from the canvas leaves the chain; the export omits it.
    ::array.erase(std::find(::array.begin(), ::array.end(), op));
    // The field is first taken out of the canvas array so nothing else holds it; deleting it must
    // unlink it from the chain and lower FieldCount from 2 to 1.
    delete op;
    EXPECT_EQ(c->FieldCount, 1);
    EXPECT_EQ(ChainNames(c), std::vector<std::string>{"Load"});
    ASSERT_TRUE(c->ExportData());
    EXPECT_EQ(Lines(testsupport::ReadFileText(DataSheetFileName)).size(), 3u + 4 + 1);
}

TEST_F(DataSheetFields, AFailedDataFileWriteLeavesTheOldFile)
{
    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    AddField(c, "Operator");
    ASSERT_TRUE(c->ExportData());
    std::string before = testsupport::ReadFileText(DataSheetFileName);
    // A reader holds the old file open (no sharing for deletion): it cannot
    // be replaced, and nothing is left half written.
    HANDLE reader = CreateFileA(DataSheetFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    AddField(c, "Load");
    // The open reader allows no deletion, so replacing the file fails.
    EXPECT_FALSE(c->ExportData());
    // Command 5, as a report's print sends it, says that the file is old.
    testsupport::ClearBoxes();
    c->RunCmd(window_, -1, DataSheetControl::CmdExport, 0, 0, 0);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Cannot write the data file DataSheetReport.dtx");
    CloseHandle(reader);
    // The old contents remain and no .tmp file is left beside them, so a failed export leaves
    // nothing half written.
    EXPECT_EQ(testsupport::ReadFileText(DataSheetFileName), before);
    EXPECT_EQ(GetFileAttributesA((std::string(DataSheetFileName) + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DataSheetFields, DeletingTheControlLeavesItsFieldsWithoutIt)
{
    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    DSField* f = AddField(c, "Operator");
    // Taken out of APToolArray first so the list holds no pointer to the deleted control.
    APToolArray.pop_back();
    delete c;
    // Deleting the control clears each field's back pointer and link, so the field can then be
    // deleted by itself.
    EXPECT_EQ(f->Control, nullptr);
    EXPECT_EQ(f->Next, nullptr);
    ::array.pop_back();
    delete f;   // no control to leave
}

TEST_F(DataSheetFields, ProfileRoundTripRebuildsTheChain)
{
    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    for (const char* name : {"Operator", "Load", "Furnace"}) AddField(c, name)->SetValue("typed");
    std::string path = "sheet.prf";
    ASSERT_EQ(SaveProfile(path.c_str(), nullptr), 1);
    // One type 80 record for the control and one type 81 record per field, three in all.
    std::vector<int32_t> types = testsupport::RecordTypes(testsupport::ProfileRecords(testsupport::ReadFileBytes(path)));
    EXPECT_EQ(std::count(types.begin(), types.end(), 81), 3);
    EXPECT_EQ(std::count(types.begin(), types.end(), 80), 1);

    ASSERT_EQ(LoadProfile(path.c_str(), nullptr), 1);
    // The message is streamed only when the check fails, that is when Boxes is not empty, so index
    // 0 is then in range.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    ASSERT_EQ(APToolArray.size(), 1u);
    auto* loaded = dynamic_cast<DataSheetControl*>(APToolArray[0]);
    ASSERT_NE(loaded, nullptr);
    // Loading relinks the fields in saved order and points each back to the new control; the typed
    // values come back empty.
    EXPECT_EQ(ChainNames(loaded), (std::vector<std::string>{"Operator", "Load", "Furnace"}));
    EXPECT_EQ(loaded->FieldCount, 3);
    EXPECT_NE(loaded->DataConnector, nullptr);
    for (DSField* f = loaded->FirstField; f; f = f->Next) {
        EXPECT_STREQ(f->Value(), "") << "values are not saved";
        EXPECT_EQ(f->Control, loaded);
        EXPECT_STREQ(f->KindText, "Element");
        EXPECT_NE(f->DataConn, nullptr);
    }
}

TEST_F(DataSheetFields, BuilderAddsRenamesAndExportsFields)
{
    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    for (const char* name : {"Zeta", "Alpha", "Mid"}) AddField(c, name);
    testsupport::WriteFileBytes("sheet.elx", {'o', 'l', 'd'});

    DialogDriver driver;
    std::vector<std::string> listed;
    // The steps run in this order, then the two save dialogs answer the two Export presses, and
    // the queued box answers, No then Yes, meet the replace question that the existing sheet.elx
    // raises.
    driver.ExpectCaption("Data Sheet Builder")
        .ReadList(CDialog2::ListId, &listed)
        .Press(CDialog2::UpdateId)   // nothing chosen yet: nothing renamed
        .Type(CDialog2::ElementNameId, "Temperature at the door")
        .Press(CDialog2::AddId)
        .Type(CDialog2::ElementNameId, "Batch")
        .Press(CDialog2::AddId)
        .Select(CDialog2::ListId, "Alpha")
        .Type(CDialog2::ElementNameId, "First")
        .Press(CDialog2::UpdateId)
        .Type(CDialog2::TitleId, std::string(40, 't'))
        .Press(CDialog2::ExportId)   // answered No: the file stays
        .Press(CDialog2::ExportId)   // answered Yes
        .Press(IDOK);
    ChooseFile(driver, "sheet.elx");
    ChooseFile(driver, "sheet.elx");
    testsupport::QueueBoxAnswer(IDNO);
    testsupport::QueueBoxAnswer(IDYES);
    c->DoLMenu(window_, DataSheetControl::CmdSetup, 0);

    // The builder's list is sorted, while the chain keeps the order of adding; Alpha renamed to
    // First stays second.
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "Mid", "Zeta"})) << "sorted";
    // Names are cut to 19 characters: "Temperature at the door" becomes "Temperature at the ".
    EXPECT_EQ(ChainNames(c),
              (std::vector<std::string>{"Zeta", "First", "Mid", "Temperature at the ", "Batch"}));
    EXPECT_EQ(c->FieldCount, 5);
    DSField* added = c->FirstField->Next->Next->Next;
    // A field added by the builder lands at X 100; with three fields already there, its Y is 160.
    EXPECT_EQ(added->X, 100);
    EXPECT_EQ(added->Y, 160) << "beneath three fields";
    EXPECT_EQ(added->Layer, -1);
    EXPECT_STREQ(added->ObDesc, "Temperature at the ");
    EXPECT_STREQ(c->FirstField->Next->ObDesc, "First");
    // One box for each Export press; only the first box's text and empty caption are checked.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "File already exists, Ok to replace");
    EXPECT_EQ(Boxes()[0].caption, "");

    std::vector<std::string> lines = Lines(testsupport::ReadFileText("sheet.elx"));
    // This export has twelve lines per field: 3 + 1 + 5 * 12 + 1 = 65 lines for five fields.
    ASSERT_EQ(lines.size(), 3u + 1 + 5 * 12 + 1);
    // The 40-character title is cut to 29 characters.
    EXPECT_EQ(lines[3], "<Data-Sheet-Title>" + std::string(29, 't') + "</Data-Sheet-Title>");
    ASSERT_TRUE(ReadDataSheetFile(nullptr, "sheet.elx"));
    ASSERT_EQ(ReadElements().size(), 5u);
    EXPECT_STREQ(ReadElements()[3].FieldName, "Temperature at the ");
}

TEST_F(DataSheetFields, BuilderExportsToANewFile)
{
    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    AddField(c, "Operator");
    DialogDriver driver;
    driver.ExpectCaption("Data Sheet Builder").Press(CDialog2::ExportId).Press(IDCANCEL);
    ChooseFile(driver, "fresh.elx");
    // DefineProperties opens the same builder; exporting to a file that does not exist asks
    // nothing, and the file stays written although the dialog is cancelled.
    c->DefineProperties(nullptr, c, nullptr, window_);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Lines(testsupport::ReadFileText("fresh.elx")).size(), 3u + 1 + 12 + 1);
}


TEST_F(DataSheetFields, AFieldShowsItsTextCentredInItsBox)
{
    testsupport::TestScreen screen("fields", 300, 200);
    screen.Clear();
    DataSheetControl* c = Create();
    ASSERT_NE(c, nullptr);
    DSField* f = c->AddField(screen.hwnd(), "Operator");
    f->SetValue(std::string(38, 'W').c_str());
    // Thirty-eight W's are wider than the box; black pixels are looked for only inside the box
    // inset by 2, and the centre of the text must lie within 3 pixels of (89, 49).
    f->Draw(screen.hwnd(), -60, -60, -1, -1);   // the box at (40, 40), 100 x 20
    const testsupport::Dib& dib = screen.Grab();
    testsupport::Dib::Extent text = dib.extent(RGB(0, 0, 0), RECT{42, 42, 138, 58});
    ASSERT_GT(text.count, 0) << "the text is drawn inside the box";
    EXPECT_NEAR((text.left + text.right) / 2, 89, 3) << "centred across";
    EXPECT_NEAR((text.top + text.bottom) / 2, 49, 3) << "and down";
    EXPECT_EQ(dib.pixel(30, 30), RGB(255, 255, 255)) << "nothing outside the box";
}

// The profile tool adds fields as the builder does; they load back in order.
TEST_F(DataSheetFields, ProfileToolAddsFields)
{
    // The script registers driver 11, places a type 80 control at (300, 20), adds two fields and
    // saves; a non-zero exit code shows the tool's output.
    std::string output;
    int code = RunProfileTool(dir_.path(), "sheet.txt",
                              "driver 11 Dravik.dll 0 \"Data sheet\"\n"
                              "place 80 300 20\n"
                              "datafield Operator\n"
                              "datafield Batch\n"
                              "save tool.prf\n",
                              &output);
    ASSERT_EQ(code, 0) << output;
    ASSERT_EQ(LoadProfile("tool.prf", nullptr), 1);
    ASSERT_EQ(APToolArray.size(), 1u);
    auto* c = dynamic_cast<DataSheetControl*>(APToolArray[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->X, 300);
    EXPECT_EQ(ChainNames(c), (std::vector<std::string>{"Operator", "Batch"}));
    // The second field sits at Y 120.
    EXPECT_EQ(c->FirstField->Next->Y, 120);
}
