// The device model in a profile: a placed controller with wired lamps and
// queued requests is saved (only the used model parts), loaded again through
// the plug-in and merged; bad records are refused without harm.
#include <algorithm>
#include <cstring>

#include "apotext.h"
#include "apptool.h"
#include "devfixture.h"
#include "mimic.h"
#include "profile.h"

using namespace devtest;
using testsupport::TempDir;

namespace {

using Rec = testsupport::RecordHead;
using testsupport::ProfileRecords;
using testsupport::RecordTypes;

template <class T> void Put(std::vector<uint8_t>& b, size_t at, T v) { std::memcpy(&b[at], &v, sizeof v); }

const int32_t Dev = TestCtrlDeviceType, Lamp = TestLampType;

// A capture tool that only notes which objects were dropped.
class NotingTool : public APToolMultiCap {
public:
    std::vector<APPBase*> Dropped;
    NotingTool() : APToolMultiCap(nullptr, 0, 0, 10, 10, "tool", 0) {}
    void ConnectSet(APPOBJ*, short) override {}
    void NotifyAllSets(unsigned long) override {}
    void DeleteReference(APPBase* going) override { Dropped.push_back(going); }
};

class DevFile : public DevModel {
protected:
    TempDir dir_;
    std::string path_ = dir_.file("dev.prf");

    // Device, lamp on "Fuji1,7-8A", lamp on "Fuji3,7-8C", requests of the
    // two polls (two of "Poll Alarms").
    CDvDevice* Build()
    {
        CDvDevice* d = PlaceDevice();
        d->SetTAList(1);
        a_ = PlaceLamp(d, 50, 30, 25, 25, 300, 40);
        pv_ = PlaceLamp(d, 50, 130, 25, 125, 300, 140);
        CDvAct* alarms = FindAct(d, "Poll Alarms");
        CDvAct* pvsv = FindAct(d, "Poll PV/SV");
        DRq.AddRequest(new WIOMsg(nullptr, d->Fw->CDvFwG, 26, 26, alarms, 0, nullptr));
        DRq.AddRequest(new WIOMsg(nullptr, d->Fw->CDvFwG, 25, 25, pvsv, 7, nullptr));
        DRq.AddRequest(new WIOMsg(nullptr, d->Fw->CDvFwG, 26, 26, alarms, 9, nullptr));
        return d;
    }

    CDvDevice* Loaded()
    {
        for (APPOBJ* o : ::array)
            if (CDvDevice* d = dynamic_cast<CDvDevice*>(o)) return d;
        return nullptr;
    }

    CDvIODevice* a_ = nullptr;
    CDvIODevice* pv_ = nullptr;
};

}  // namespace

TEST_F(DevFile, NumberingClearsTheInUseBytesAndLinkingSetsThemAgain)
{
    CDvDevice* d = Build();
    ASSERT_NE(a_, nullptr);
    ASSERT_NE(pv_, nullptr);
    NextObId = 0;
    for (APPOBJ* o : ::array) o->BuildId();
    for (CDvAct* act = d->Fw->ActList; act; act = act->NextAct()) {
        EXPECT_EQ(act->InUse, 0) << act->ActName;
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct()) EXPECT_EQ(t->InUse, 0);
    }
    for (CDvTermAsm* a = d->TAList; a; a = a->NextAsm()) {
        EXPECT_EQ(a->InUse, 0);
        for (CDvTermination* t = a->CDvTrm; t; t = t->NextTerm()) EXPECT_EQ(t->InUse, 0);
    }
    // Lamps first: they are linked before their device, and still every
    // marked part is one that leads to a lamp.
    std::reverse(::array.begin(), ::array.end());
    for (APPOBJ* o : ::array) o->BuildLink();
    std::vector<std::string> marked;
    for (CDvAct* act = d->Fw->ActList; act; act = act->NextAct()) {
        if (act->InUse) marked.push_back(act->ActName);
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct())
            if (t->InUse) marked.push_back(t->Name);
    }
    for (CDvTermAsm* a = d->TAList; a; a = a->NextAsm()) {
        if (a->InUse) marked.push_back(a->Name);
        for (CDvTermination* t = a->CDvTrm; t; t = t->NextTerm())
            if (t->InUse) marked.push_back(t->Name);
    }
    EXPECT_EQ(marked, (std::vector<std::string>{"Poll PV/SV", "Fuji3,7-8C", "Poll Alarms", "Fuji1,7-8A", "Fuji3",
                                                "7-8C", "Fuji1", "7-8A"}));
    CDvTermAct* ta = FindTermAct(d, "Fuji1,7-8A");
    EXPECT_EQ(ta->IODeviceId, a_->ObId);
    EXPECT_EQ(ta->IODeviceType, unsigned(Lamp));
    EXPECT_EQ(a_->OwnerId, ta->ObId);
    EXPECT_EQ(a_->TermActOwnerId, d->ObId);
    EXPECT_EQ(a_->TermActOwnerType, unsigned(Dev));
    EXPECT_EQ(ta->TermOwnerId, FindTerminal(d, "Fuji1", "7-8A")->ObId);
}

TEST_F(DevFile, SavingWritesOnlyTheUsedPartsAndLoadingMergesThem)
{
    CDvDevice* d = Build();
    ASSERT_NE(pv_, nullptr);
    d->AddLabel("Ctrl");
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    std::vector<Rec> recs = ProfileRecords(testsupport::ReadFileBytes(path_));
    EXPECT_EQ(RecordTypes(recs), (std::vector<int32_t>{16, 64, 21, 24, 4, 30, 4, 30, 7, 8, 7, 8, Dev, 21, Lamp, 21,
                                                 Lamp, 35, 35, 35}));
    unsigned termActId = FindTermAct(d, "Fuji1,7-8A")->ObId;
    unsigned terminalId = FindTerminal(d, "Fuji1", "7-8A")->ObId;

    ClearAll();
    ASSERT_EQ(LoadProfile(path_.c_str(), nullptr), 1);
    EXPECT_TRUE(PersArray.empty());
    for (const auto& box : testsupport::Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    ASSERT_EQ(::array.size(), 3u);
    CDvDevice* e = Loaded();
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Label, "Ctrl");
    CDvIODevice* lampA = dynamic_cast<CDvIODevice*>(::array[1]);
    CDvIODevice* lampPv = dynamic_cast<CDvIODevice*>(::array[2]);
    ASSERT_NE(lampA, nullptr);
    ASSERT_NE(lampPv, nullptr);
    CDvTermAct* ta = FindTermAct(e, "Fuji1,7-8A");
    EXPECT_EQ(ta->ObId, termActId);
    EXPECT_EQ(ta->CDvIOD, lampA);
    EXPECT_EQ(lampA->CDvTAct, ta);
    EXPECT_EQ(lampA->CDvTOwner, e);
    EXPECT_EQ(lampA->CDvDMapPos, 12);
    EXPECT_EQ(FindTermAct(e, "Fuji3,7-8C")->CDvIOD, lampPv);
    CDvTermination* t = FindTerminal(e, "Fuji1", "7-8A");
    EXPECT_EQ(t->ObId, terminalId);
    EXPECT_EQ(t->State, 1);
    EXPECT_EQ(FindTerminal(e, "Fuji1", "7-8F")->State, 0);
    EXPECT_EQ(FindTermAct(e, "Fuji1,7-8F")->CDvIOD, nullptr);
    // The lines: one per lamp at the head of the device's chain, one in each
    // lamp's own connector.
    ASSERT_NE(e->MC, nullptr);
    int segments = 0;
    for (MimicSeg* s = e->MC->FirstSeg; s; s = s->Next) ++segments;
    EXPECT_EQ(segments, 2);
    ASSERT_NE(lampA->MC, nullptr);
    EXPECT_NE(lampA->MC->FirstSeg, nullptr);
    // The requests come back on the device's group in the poll order they
    // were saved in, though each action claims its own.
    ASSERT_EQ(DRarray.size(), 3u);
    const char* names[] = {"Poll Alarms", "Poll PV/SV", "Poll Alarms"};
    const uint16_t parms[] = {0, 7, 9};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(DRarray[i]->CDvA, nullptr);
        EXPECT_STREQ(DRarray[i]->CDvA->ActName, names[i]);
        EXPECT_EQ(DRarray[i]->W, e->Fw->CDvFwG);
        EXPECT_EQ(DRarray[i]->Parm1, parms[i]);
    }
    // Saved again: the same records.
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    EXPECT_EQ(RecordTypes(ProfileRecords(testsupport::ReadFileBytes(path_))), RecordTypes(recs));
}

// The device last in the list, so also the last to claim its records.
TEST_F(DevFile, LampsBeforeTheirDeviceAreFoundAgainAndTheDeviceGetsItsTexts)
{
    CDvDevice* d = Build();
    for (const char* text : {"one", "two", "three"}) (new APOText(text, 0, 0))->Attach(d);
    ASSERT_EQ(d->TextCount(), 3);
    std::reverse(::array.begin(), ::array.end());
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    ClearAll();
    ASSERT_EQ(LoadProfile(path_.c_str(), nullptr), 1);
    ASSERT_EQ(::array.size(), 3u);
    CDvDevice* e = Loaded();
    ASSERT_EQ(e, ::array[2]);
    EXPECT_EQ(e->TextCount(), 3);
    for (int i = 0; i < 2; ++i) {
        CDvIODevice* lamp = dynamic_cast<CDvIODevice*>(::array[i]);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->CDvTOwner, e);
        ASSERT_NE(lamp->CDvTAct, nullptr);
        EXPECT_EQ(lamp->CDvTAct->CDvIOD, lamp);
    }
    EXPECT_TRUE(PersArray.empty());
}

TEST_F(DevFile, APlacedDeviceWithoutLampsWritesNoModelParts)
{
    PlaceDevice();
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    EXPECT_EQ(RecordTypes(ProfileRecords(testsupport::ReadFileBytes(path_))), (std::vector<int32_t>{16, 64, 21, 24, Dev}));
}

// The term-act of a deleted lamp is no longer written; its action still is,
// for the requests that name it.
TEST_F(DevFile, ADeletedLampIsNoLongerSaved)
{
    CDvDevice* d = Build();
    ::array.erase(std::find(::array.begin(), ::array.end(), static_cast<APPOBJ*>(pv_)));
    delete pv_;
    EXPECT_EQ(FindTerminal(d, "Fuji3", "7-8C")->State, 0);
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    EXPECT_EQ(RecordTypes(ProfileRecords(testsupport::ReadFileBytes(path_))),
              (std::vector<int32_t>{16, 64, 21, 24, 4, 4, 30, 7, 8, Dev, 21, Lamp, 35, 35, 35}));
}

TEST_F(DevFile, DeletedObjectsLeaveEveryCaptureTool)
{
    CDvDevice* d = Build();
    NotingTool* tool = new NotingTool;
    APToolArray.push_back(tool);
    ::array.erase(std::find(::array.begin(), ::array.end(), static_cast<APPOBJ*>(pv_)));
    delete pv_;
    ::array.erase(std::find(::array.begin(), ::array.end(), static_cast<APPOBJ*>(d)));
    delete d;   // takes the other lamp with it
    EXPECT_TRUE(::array.empty());
    EXPECT_TRUE(DRarray.empty());
    std::vector<APPBase*> expected = {pv_, a_, d};
    std::sort(expected.begin(), expected.end());
    std::sort(tool->Dropped.begin(), tool->Dropped.end());
    EXPECT_EQ(tool->Dropped, expected);
}

TEST_F(DevFile, BadRecordsAreRefusedWithoutHarm)
{
    Build();
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path_);
    std::vector<Rec> recs = ProfileRecords(bytes);
    int lamps = 0, termActs = 0;
    for (const Rec& r : recs) {
        if (r.type == 30) {
            // Stale pointers in every pointer field of the term-acts.
            for (size_t off : {56, 60, 100, 104, 108}) Put<uint32_t>(bytes, r.at + off, 0xDEADBEEF);
            // The first term-act ("Fuji3,7-8C") no longer matches: it stays pending.
            if (++termActs == 1) bytes[r.at + 68] = 'X';
        }
        if (r.type == Lamp && ++lamps == 1) {
            // The first lamp ("Fuji1,7-8A", one byte at 12) claims a place past the map.
            Put<int16_t>(bytes, r.at + 264, 5000);
            Put<uint16_t>(bytes, r.at + 258, 4);
            Put<uint32_t>(bytes, r.at + 260, 0xDEADBEEF);   // its connector pointer
            Put<uint32_t>(bytes, r.at + 228, 0xDEADBEEF);   // its term-act pointer
        }
    }
    // A data map record owned by the firmware, and an oversized one.
    uint32_t fwId = 0;
    for (const Rec& r : recs)
        if (r.type == 24) std::memcpy(&fwId, &bytes[r.at + 36], 4);
    testsupport::Bytes map = testsupport::RecordHeader(60, 31, "CDvDMap", 77, 24, fwId);
    map.u32(0);
    testsupport::Bytes huge = testsupport::RecordHeader(7000, 31, "CDvDMap", 78, 24, fwId);
    huge.zeros(7000 - 56);
    size_t insertAt = recs[2].at;
    bytes.insert(bytes.begin() + long(insertAt), huge.get().begin(), huge.get().end());
    bytes.insert(bytes.begin() + long(insertAt), map.get().begin(), map.get().end());
    ASSERT_TRUE(testsupport::WriteFileBytes(path_, bytes));

    ClearAll();
    testsupport::ClearBoxes();
    ASSERT_EQ(LoadProfile(path_.c_str(), nullptr), 1);
    ASSERT_EQ(::array.size(), 3u);
    std::vector<std::string> texts;
    for (const auto& box : testsupport::Boxes()) texts.push_back(box.text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("does not fit"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "Driver Elements missing  ");
    CDvDevice* e = Loaded();
    CDvIODevice* lampA = dynamic_cast<CDvIODevice*>(::array[1]);
    ASSERT_NE(lampA, nullptr);
    // The place of the rebuilt model replaces the refused one.
    EXPECT_EQ(lampA->CDvDMapPos, 12);
    EXPECT_EQ(lampA->DataLength, 1);
    EXPECT_EQ(lampA->ValueBytes(), e->DataMap->Buffer + 12);
    // The map stays as built; the unmatched term-act was dropped unharmed.
    EXPECT_EQ(e->DataMap->BufferSize(), 14u);
    EXPECT_EQ(e->DataMap->Items[0].Offset, 0);
    EXPECT_TRUE(PersArray.empty());
}
