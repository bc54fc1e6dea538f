// The device model in memory: chains built in code, terminal states, hit
// tests, drawing of terminals and assemblies, the data map, wiring an I/O
// object and what deleting one undoes.
#include <algorithm>
#include <cstring>
#include <string>

#include "appref.h"
#include "cdvlist.h"
#include "devfixture.h"
#include "mimic.h"
#include "wprop.h"

using namespace devtest;
using Names = std::vector<std::string>;

TEST_F(DevModel, ChainsBuiltInCodeRunFromTheLastBuiltToTheFirst)
{
    // The fixture's PlaceDevice builds a controller whose assemblies and actions come out newest
    // first, so each expected name list is the reverse of build order, and Fuji1's terminals run
    // 7-8F before 7-8A.
    CDvDevice* d = PlaceDevice();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(AssemblyNames(d), (Names{"BT3", "BT2", "BT1", "BT0", "Fuji4", "Fuji3", "Fuji2", "Fuji1"}));
    EXPECT_EQ(ActionNames(d), (Names{"Change Node Id", "Adjust SV", "Range Setup", "PID Setup", "Poll Range",
                                     "Poll PV/SV", "Poll Outputs", "Poll Alarms"}));
    CDvTermAsm* fuji1 = d->FindTermAsm("Fuji1");
    ASSERT_NE(fuji1, nullptr);
    EXPECT_STREQ(fuji1->CDvTrm->Name, "7-8F");
    EXPECT_STREQ(fuji1->CDvTrm->NextTerm()->Name, "7-8A");
    EXPECT_EQ(fuji1->CDvTrm->NextTerm()->NextTerm(), nullptr);
    CDvAct* alarms = FindAct(d, "Poll Alarms");
    EXPECT_STREQ(alarms->CDvTAct->Name, "Fuji1,7-8F");
    EXPECT_STREQ(alarms->CDvTAct->NextTermAct()->Name, "Fuji1,7-8A");
    // Only the head assembly is active after building.
    EXPECT_EQ(d->TAList->State, 1);
    EXPECT_EQ(d->TAList->NextAsm()->State, 0);
    // Sizes count from an element to the end of its chain.
    EXPECT_EQ(d->TAList->GetSetSize(), 8);
    EXPECT_EQ(d->TAList->NextAsm()->NextAsm()->GetSetSize(), 6);
    CDvText* texts = nullptr;
    // Each new text goes in front of the previous head, so the head is i=4 and the third from the
    // head is i=2, leaving i=2, 1 and 0, a count of 3.
    for (int i = 0; i < 5; ++i) {
        CDvText* t = new CDvText(short(i), "t", "x");
        t->CDvNext = texts;
        texts = t;
    }
    EXPECT_EQ(static_cast<CDvText*>(texts->CDvNext->CDvNext)->GetSetSize(), 3);
    // The chain is built outside any owner, so the test frees it itself, reading the next link
    // before each delete.
    while (texts) {
        CDvText* n = static_cast<CDvText*>(texts->CDvNext);
        delete texts;
        texts = n;
    }
}

TEST_F(DevModel, TermActsBindByAssemblyAndTerminalName)
{
    CDvDevice* d = PlaceDevice();
    // The term-act named "Fuji3,7-8C" and terminal 7-8C of Fuji3 must point at each other, and the
    // term-act must reach its device through its owners.
    CDvTermAct* pv = FindTermAct(d, "Fuji3,7-8C");
    CDvTermination* t = FindTerminal(d, "Fuji3", "7-8C");
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->CDvTrm, t);
    EXPECT_EQ(t->CDvTAct, pv);
    EXPECT_EQ(pv->Device(), d);

    // The first assembly of the name that holds the terminal wins; no match
    // leaves the term-act unbound.
    CDvTermAsm* extra = new CDvTermAsm(300, 300, 40, 40, "Fuji3", 0, d->TAList, d);
    // Putting it at the head makes a name lookup reach this terminal-less Fuji3 before the built
    // one, so the search has to go on past an assembly that lacks the terminal.
    d->TAList = extra;   // an empty "Fuji3" in front: passed over
    CDvTermAsm* later = new CDvTermAsm(300, 300, 40, 40, "Dup", 0, nullptr, d);
    // Fuji1 is the last assembly in the chain, so "Dup" is reachable only at the tail, holding the
    // single terminal "9".
    d->FindTermAsm("Fuji1")->CDvNext = later;
    later->CDvTrm = new CDvTermination(300, 300, 10, 10, "9", "Nine", 0, nullptr, later);
    CDvAct* act = FindAct(d, "Poll Range");
    // The expected binding is read from the existing term-act on 7-8H before the new term-act
    // binds by assembly and terminal name in its constructor.
    CDvTermination* sv = FindTermAct(d, "Fuji3,7-8H")->CDvTrm;
    ASSERT_NE(sv, nullptr);
    CDvTermAct* a = new CDvTermAct("Fuji3,7-8H", nullptr, act, "Fuji3", "7-8H");
    EXPECT_EQ(a->CDvTrm, sv);   // of the second "Fuji3"
    CDvTermAct* b = new CDvTermAct("Dup,9", nullptr, act, "Dup", "9");
    EXPECT_EQ(b->CDvTrm, later->CDvTrm);
    // A terminal name found in no assembly leaves CDvTrm null, and a hit test on such a term-act
    // then returns false.
    CDvTermAct* c = new CDvTermAct("Nope", nullptr, act, "Fuji3", "nope");
    EXPECT_EQ(c->CDvTrm, nullptr);
    CDvTermination* hit = nullptr;
    EXPECT_FALSE(c->CheckTrmList(nullptr, 0, 0, hit));
    // These three term-acts are freed by the test itself.
    delete a;
    delete b;
    delete c;
}

TEST_F(DevModel, FindTermActViaNameNeedsTheActionsFirstTermActOnThatTerminal)
{
    CDvDevice* d = PlaceDevice();
    CDvAct* act = FindAct(d, "Poll Range");
    CDvTermAct* first = act->CDvTAct;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->CDvTrm, nullptr);
    const char* assembly = first->CDvTrm->CDvOwn->Name;
    const char* terminal = first->CDvTrm->Name;
    // A terminal that exists in its assembly but carries another action's term-act.
    CDvTermination* otherTerm = FindAct(d, "Poll Alarms")->CDvTAct->CDvTrm;
    ASSERT_NE(otherTerm, nullptr);

    // Each case changes one part of the working triple. An unknown action, an unknown assembly, an
    // unknown terminal, or a terminal whose term-act belongs to "Poll Alarms" must all give null.
    struct Case { const char *action, *assembly, *terminal; bool found; };
    const Case cases[] = {
        {"Poll Range", assembly, terminal, true},
        {"No Such Action", assembly, terminal, false},
        {"Poll Range", "NoSuchAsm", terminal, false},
        {"Poll Range", otherTerm->CDvOwn->Name, otherTerm->Name, false},
        {"Poll Range", assembly, "nope", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d->Fw->FindTermActViaName(c.action, c.assembly, c.terminal), c.found ? first : nullptr)
            << c.action << " / " << c.assembly << " / " << c.terminal;

    // An assembly chain that runs back to its start is walked once.
    CDvTermAsm* last = d->TAList;
    while (last->NextAsm()) last = last->NextAsm();
    // Linking the tail back to the head makes a loop; a name that matches nothing must still
    // return null instead of walking forever.
    last->CDvNext = d->TAList;
    EXPECT_EQ(d->Fw->FindTermActViaName("Poll Range", "NoSuchAsm", terminal), nullptr);
    // The loop is opened again so that later teardown walks a finite chain.
    last->CDvNext = nullptr;
}

TEST(DevModelDeath, ModelBuiltOutOfOrderEndsTheProcessWithCodeOne)
{
    // A firmware built with a null device has no assemblies to bind against. Both building a named
    // term-act under it and looking one up by name print the error and exit with code 1.
    EXPECT_EXIT(
        {
            CDvFirmware fw("fw", nullptr, 0);
            CDvAct act("a", nullptr, &fw, 1, 1, 0);
            CDvTermAct t("x", nullptr, &act, "A", "1");
        },
        testing::ExitedWithCode(1), "BOX\\[Error\\] Improper order on TermAct");
    EXPECT_EXIT(
        {
            CDvFirmware fw("fw", nullptr, 0);
            fw.FindTermActViaName("a", "A", "1");
        },
        testing::ExitedWithCode(1), "BOX\\[Error\\] Improper order on TermAct");
}

TEST(DevModelActions, SourceFormsTakeTheChainLinksTermActsAndNames)
{
    CDvActR1 source("Poll PV", nullptr, nullptr, 3, 4, 1);
    CopyText(source.InUseName, "PV poll");
    // The fake addresses 0x1000 and 0x2000 are never dereferenced; they only show that the copies
    // take the links exactly as they stand.
    source.CDvNext = reinterpret_cast<CDvBaseList*>(0x1000);
    CDvTermAct* chain = reinterpret_cast<CDvTermAct*>(0x2000);
    source.CDvTAct = chain;

    // The plain copy sets its own class code 4, size 116 and description "Act", and takes the
    // name, next link and term-act chain from the source.
    CDvAct plain(static_cast<CDvAct*>(&source));
    EXPECT_EQ(plain.ObC, 4);
    EXPECT_EQ(plain.ObSize, 116);
    EXPECT_STREQ(plain.ObDesc, "Act");
    EXPECT_STREQ(plain.ActName, "Poll PV");
    EXPECT_EQ(plain.CDvNext, source.CDvNext);
    EXPECT_EQ(plain.CDvTAct, chain);
    EXPECT_EQ(plain.IBMsgId, 0);   // ids and state are not taken

    // The R1 copy keeps class 101 and size 144, and it also takes InUseName.
    CDvActR1 r1(&source);
    EXPECT_EQ(r1.ObC, 101);
    EXPECT_EQ(r1.ObSize, 144);
    EXPECT_STREQ(r1.ActName, "Poll PV");
    EXPECT_STREQ(r1.InUseName, "PV poll");
    EXPECT_EQ(r1.CDvTAct, chain);

    // The copies share the source's term-acts: none of them owns a real chain here.
    for (CDvAct* a : {static_cast<CDvAct*>(&plain), static_cast<CDvAct*>(&r1), static_cast<CDvAct*>(&source)}) {
        // Each object is cleared before it goes out of scope, so no destructor is handed the fake
        // addresses.
        a->CDvTAct = nullptr;
        a->CDvNext = nullptr;
    }
}

TEST_F(DevModel, TerminalStatesChangeOnlyAsAllowed)
{
    struct Case { unsigned char from, to, expect; };
    // States are 0 normal, 1 in use and 2 active. For example, {1,2,1} shows that an in-use
    // terminal ignores a request to become active, and {2,3,2} shows that an active one refuses
    // any state other than 1 or 0.
    const Case cases[] = {
        {0, 1, 1}, {0, 2, 2}, {0, 7, 7},        // from normal: anything
        {1, 2, 1}, {1, 0, 1}, {1, 1, 1},        // in use stays in use
        {2, 1, 1}, {2, 0, 0}, {2, 3, 2},        // active: to 1 or 0 only
        {7, 0, 7},                              // other states never change
    };
    for (const Case& c : cases) {
        CDvTermination t(0, 0, 10, 10, "T", "C", 0, nullptr, nullptr);
        t.State = c.from;
        t.SetState(c.to);
        EXPECT_EQ(t.GetState(), c.expect) << int(c.from) << " -> " << int(c.to);
        // ResetState returns any state to 0, including 7, which SetState never changes.
        t.ResetState();
        EXPECT_EQ(t.GetState(), 0);
    }
}

TEST_F(DevModel, HitTestsTakeActiveAssembliesAndTheFivePixelMargin)
{
    CDvDevice* d = PlaceDevice();
    CDvTermAsm* a = nullptr;
    // Fuji1 (10,10 100x40) is inactive: its inside is no hit.
    EXPECT_FALSE(d->CheckTAList(nullptr, 50, 30, a));
    // BT3 (150,160 60x40) is active: inside, and up to 5 pixels outside.
    struct P { int x, y; bool hit; };
    // BT3 spans x 150..210 and y 160..200, so the 5-pixel margin widens it to 145..215 and
    // 155..205; 144, 216 and y=206 each lie one pixel beyond that.
    const P points[] = {{180, 180, true}, {145, 155, true}, {215, 205, true}, {144, 180, false},
                        {216, 180, false}, {180, 206, false}};
    for (const P& p : points) {
        a = nullptr;
        EXPECT_EQ(d->CheckTAList(nullptr, p.x, p.y, a), p.hit) << p.x << "," << p.y;
        if (p.hit) {
            EXPECT_STREQ(a->Name, "BT3");
        }
    }
    // Terminals: none on an inactive assembly, even on a terminal.
    CDvTermAsm* fuji1 = d->FindTermAsm("Fuji1");
    CDvTermination* t = nullptr;
    CDvTermAct* ta = nullptr;
    // A terminal hit test fails while its assembly is inactive, even at a point on the terminal.
    EXPECT_FALSE(fuji1->CheckTrmList(nullptr, 25, 25, t, ta));
    // SetTAList(1) makes every assembly active, and SetTAList(0) at the end makes every assembly
    // inactive, BT3 included.
    d->SetTAList(1);
    ASSERT_TRUE(fuji1->CheckTrmList(nullptr, 25, 25, t, ta));   // "7-8A" at 20,20
    EXPECT_STREQ(t->Name, "7-8A");
    EXPECT_STREQ(ta->Name, "Fuji1,7-8A");
    // The point lies inside 7-8F's margin, past its rectangle, so it still counts as a hit.
    ASSERT_TRUE(fuji1->CheckTrmList(nullptr, 75, 44, t, ta));   // "7-8F" at 50,20, 5 px out
    EXPECT_STREQ(t->Name, "7-8F");
    // This point lies below 7-8A by more than the margin, so no terminal is hit.
    EXPECT_FALSE(fuji1->CheckTrmList(nullptr, 25, 47, t, ta));
    a = nullptr;
    ASSERT_TRUE(d->CheckTAList(nullptr, 50, 30, a));
    EXPECT_STREQ(a->Name, "Fuji1");
    d->SetTAList(0);
    EXPECT_FALSE(d->CheckTAList(nullptr, 180, 180, a));
}

TEST_F(DevModel, DataMapOfTheControllerModel)
{
    CDvDevice* d = PlaceDevice();
    CDvDMap* m = d->DataMap;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ItemCount, 30);
    // The six described items take 2, 2, 4, 4, 1 and 1 bytes in order, so the offsets are 0, 2, 4,
    // 8, 12 and 13, and the buffer size is 13+1 = 14.
    const int offsets[] = {0, 2, 4, 8, 12, 13};
    const int ids[] = {27, 27, 25, 25, 26, 26};
    const char* names[] = {"Fuji2,7-8B", "Fuji2,7-8G", "Fuji3,7-8C", "Fuji3,7-8H", "Fuji1,7-8A", "Fuji1,7-8F"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m->Items[i].Offset, offsets[i]);
        EXPECT_EQ(m->Items[i].MsgId, ids[i]);
        ASSERT_NE(m->Items[i].TermAct, nullptr);
        EXPECT_STREQ(m->Items[i].TermAct->Name, names[i]);
        EXPECT_EQ(m->Items[i].TermAct->CDvDMapPos, offsets[i]);
    }
    // The undescribed items 6..29 keep MsgId -1 and length 0, so they take no buffer bytes.
    for (int i = 6; i < 30; ++i) {
        EXPECT_EQ(m->Items[i].MsgId, -1);
        EXPECT_EQ(m->Items[i].Length, 0);
    }
    EXPECT_EQ(m->BufferSize(), 14u);
    for (unsigned i = 0; i < m->BufferSize(); ++i) EXPECT_EQ(m->Buffer[i], 0);
    EXPECT_EQ(FindTermAct(d, "Fuji4,7-8D")->CDvDMapPos, -1);   // not described
    // At(offset, length) gives a pointer only when the whole span fits in the 14 bytes: 12+2 = 14
    // fits, 13+2 = 15 does not, and a negative offset is refused.
    EXPECT_EQ(m->At(12, 2), m->Buffer + 12);
    EXPECT_EQ(m->At(13, 2), nullptr);
    EXPECT_EQ(m->At(-1, 1), nullptr);
}

TEST_F(DevModel, DataMapItemsTakeBytesInTheOrderDescribed)
{
    CDvFirmware fw("fw", nullptr, 0);
    CDvAct* first = new CDvAct("first", nullptr, &fw, 40, 41, 1);
    CDvAct* second = new CDvAct("second", first, &fw, 50, 51, 1);
    // Setting ActList to the action built second makes "second" the first action a name search
    // reaches.
    fw.ActList = second;   // chain: second, first
    // Term-acts by rectangle (no terminal needed); the same name on both actions.
    second->CDvTAct = new CDvTermAct(0, 0, 1, 1, "same", nullptr, second);
    first->CDvTAct = new CDvTermAct(0, 0, 1, 1, "same", nullptr, first);
    CDvTermActR1* r1 = new CDvTermActR1(0, 0, 1, 1, "r1", nullptr, first);
    first->CDvTAct->CDvNext = r1;

    CDvDMap m(&fw, 10);
    // Bytes go out in the order the calls come, not by item index: item 3 takes 0..3, item 0 takes
    // 4..5 and item 1 takes 6..7.
    EXPECT_TRUE(m.InitIId(3, 0, 4, 0, 0, 15, "same", nullptr));
    EXPECT_TRUE(m.InitIId(0, 0, 2, 0, 0, 2, "nobody", nullptr));
    EXPECT_TRUE(m.InitIId(1, 0, 2, 0, 0, 2, "r1", nullptr));
    // A map built with 10 items has indices 0..9 only.
    EXPECT_FALSE(m.InitIId(10, 0, 2, 0, 0, 2, "same", nullptr));   // outside the items
    // By now the next offset is 8, and 8+0xFFFF passes 65535, so the call is refused.
    EXPECT_FALSE(m.InitIId(2, 0, 0xFFFF, 0, 0, 2, "x", nullptr));  // buffer past 65535
    EXPECT_EQ(m.Items[3].Offset, 0);
    EXPECT_EQ(m.Items[0].Offset, 4);
    EXPECT_EQ(m.Items[1].Offset, 6);
    // First in action chain order: the action built last.
    EXPECT_EQ(m.Items[3].TermAct, second->CDvTAct);
    // The item takes the winning action's first id, 50, as its MsgId, and only the winning
    // term-act gets a map position; the other "same" keeps -1.
    EXPECT_EQ(m.Items[3].MsgId, 50);
    EXPECT_EQ(second->CDvTAct->CDvDMapPos, 0);
    EXPECT_EQ(first->CDvTAct->CDvDMapPos, -1);
    // No such term-act: bytes kept, unbound.
    EXPECT_EQ(m.Items[0].MsgId, -1);
    EXPECT_EQ(m.Items[0].TermAct, nullptr);
    // The R1 term-act reports the index of the item that bound it, 1.
    EXPECT_EQ(r1->GetId(), 1);
    m.BuildCDvData();
    // Only the three accepted items count toward the buffer: 4+2+2 = 8 bytes.
    EXPECT_EQ(m.BufferSize(), 8u);
}

TEST_F(DevModel, WiringMarksTheModelAndDeletingTheLampUndoesIt)
{
    CDvDevice* d = PlaceDevice();
    // Assemblies must be active first, because an inactive assembly gives no terminal hit for the
    // lamp to bind to.
    d->SetTAList(1);
    CDvIODevice* lamp = PlaceLamp(d, 50, 30, 25, 25, 300, 40);
    ASSERT_NE(lamp, nullptr);
    CDvTermAct* ta = FindTermAct(d, "Fuji1,7-8A");
    CDvTermination* t = FindTerminal(d, "Fuji1", "7-8A");
    EXPECT_EQ(ta->CDvIOD, lamp);
    EXPECT_EQ(lamp->CDvTAct, ta);
    EXPECT_EQ(lamp->CDvTOwner, d);
    // Position 12 and length 1 are those of the data-map item for "Fuji1,7-8A".
    EXPECT_EQ(lamp->CDvDMapPos, 12);
    EXPECT_EQ(lamp->DataLength, 1);
    EXPECT_STREQ(lamp->Label, "Alarm 1");
    // Wiring marks the terminal in use (state 1) and raises InUse on the term-act, the terminal
    // and both of their owners.
    EXPECT_EQ(t->State, 1);
    EXPECT_EQ(ta->InUse, 1);
    EXPECT_EQ(t->InUse, 1);
    EXPECT_EQ(t->CDvOwn->InUse, 1);
    EXPECT_EQ(ta->CDvOwn->InUse, 1);
    ASSERT_NE(d->MC->FirstSeg, nullptr);   // the line from the device

    // The value lies in the device's data map.
    d->DataMap->Buffer[12] = 1;
    ASSERT_NE(lamp->ValueBytes(), nullptr);
    EXPECT_EQ(*lamp->ValueBytes(), 1);

    // The user deletes the lamp.
    ::array.erase(std::find(::array.begin(), ::array.end(), lamp));
    delete lamp;
    EXPECT_EQ(ta->CDvIOD, nullptr);
    EXPECT_EQ(t->State, 0);
}

TEST_F(DevModel, DeletingTheDeviceTakesItsLampsAndRequests)
{
    CDvDevice* d = PlaceDevice();
    d->SetTAList(1);
    CDvIODevice* lamp = PlaceLamp(d, 50, 30, 25, 25, 300, 40);
    ASSERT_NE(lamp, nullptr);
    CDvAct* alarms = FindAct(d, "Poll Alarms");
    // The queued request names the firmware's group and the "Poll Alarms" action, so it belongs to
    // this device.
    DRq.AddRequest(new WIOMsg(nullptr, d->Fw->CDvFwG, 26, 26, alarms, 0, nullptr));
    ASSERT_EQ(::array.size(), 2u);
    ASSERT_EQ(DRarray.size(), 1u);
    ::array.erase(::array.begin());
    delete d;
    EXPECT_TRUE(::array.empty());
    EXPECT_TRUE(DRarray.empty());
}

TEST_F(DevModel, TerminalsAndAssembliesDrawTheirFramesInTheColourOfTheirState)
{
    HWND w = testsupport::MakeTestWindow("tags", 400, 300, true);
    testsupport::PumpMessages(100);
    // Each sample takes a fresh DC; COLORREF is 0x00BBGGRR, so 0x0000FF is red and 0x00FF00 is
    // green.
    auto pixel = [&](int x, int y) {
        HDC dc = GetDC(w);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return c;
    };
    CDvTermAsm a(20, 20, 200, 100, "A", 0, nullptr, nullptr);
    a.State = 1;
    CDvTermination* t0 = new CDvTermination(40, 40, 20, 20, "0", "zero", 0, nullptr, &a);
    // Each new terminal links to the previous one, so the chain runs t9, t2, t1, t0. The left
    // edges are 40, 80, 120 and 160, and each sample is taken one pixel left of an edge, where a
    // frame lies.
    CDvTermination* t1 = new CDvTermination(80, 40, 20, 20, "1", "one", 0, t0, &a);
    CDvTermination* t2 = new CDvTermination(120, 40, 20, 20, "2", "two", 0, t1, &a);
    CDvTermination* t9 = new CDvTermination(160, 40, 20, 20, "9", "nine", 0, t2, &a);
    a.CDvTrm = t9;
    t0->State = 0;
    t1->State = 1;
    t2->State = 2;
    t9->State = 9;
    a.Draw(w);
    a.DisplayTags(w, nullptr);
    EXPECT_EQ(pixel(20, 50), COLORREF(0xDC0000));          // assembly outline
    EXPECT_EQ(pixel(39, 50), COLORREF(0x000000));          // normal
    EXPECT_EQ(pixel(79, 50), COLORREF(0x0000FF));          // in use
    EXPECT_EQ(pixel(119, 50), COLORREF(0x00FF00));         // active
    // State 9 gets no frame, so the pixel is not black.
    EXPECT_NE(pixel(159, 50), COLORREF(0x000000));         // no frame for another state

    // By action, with reset: only that action's terminals, active ones back to normal.
    CDvAct act("x", nullptr, nullptr);
    CDvAct other("y", nullptr, nullptr);
    CDvTermAct ta(0, 0, 1, 1, "t2", nullptr, &act);
    CDvTermAct tb(0, 0, 1, 1, "t1", nullptr, &other);
    t2->CDvTAct = &ta;
    t1->CDvTAct = &tb;
    t1->State = 0;
    // The window is repainted first, so the frames from the first pass are gone before the second
    // is sampled.
    InvalidateRect(w, nullptr, TRUE);
    testsupport::PumpMessages(100);
    // With an action and reset set, only terminals whose term-act belongs to that action are
    // drawn, and an active one is set back to normal and framed black.
    a.DisplayTags(w, nullptr, &act, true);
    EXPECT_EQ(t2->State, 0);
    EXPECT_EQ(pixel(119, 50), COLORREF(0x000000));
    EXPECT_NE(pixel(79, 50), COLORREF(0x000000));          // other action: not drawn
    // The term-acts live on the stack, so the terminals are unlinked from them before either goes
    // out of scope.
    t2->CDvTAct = nullptr;
    t1->CDvTAct = nullptr;
    DestroyWindow(w);
}

TEST_F(DevModel, NotesKeepTextsUpToTheirFields)
{
    // A 251-character note is kept whole; a 300-character note is cut to 251, and a 40-character
    // first text is cut to 19.
    std::string note(251, 'n');
    CDvNote kept(1, "t", note.c_str());
    EXPECT_EQ(std::string(kept.CDNote), note);
    std::string longer(300, 'm');
    CDvNote cut(2, std::string(40, 'x').c_str(), longer.c_str());
    EXPECT_EQ(std::strlen(cut.CDNote), 251u);
    EXPECT_EQ(std::strlen(cut.Text1), 19u);
    CDvActR1 r("Poll", nullptr, nullptr, 1, 1, 0);
    EXPECT_STREQ(r.GetActName(), "Poll");
    // GetActName gives InUseName once it is set, and ActName before that.
    CopyText(r.InUseName, "Shown");
    EXPECT_STREQ(r.GetActName(), "Shown");
    EXPECT_EQ(r.ObC, 101);
    EXPECT_EQ(r.ObSize, 144);
}

namespace {

// BuildStruct does nothing, so the device has no assemblies, firmware or data map of its own.
class BareDevice : public CDvDevice {
public:
    BareDevice() = default;
    void BuildStruct(HWND) override {}
};

class BarePoint : public CDvIODevice {
public:
    // It exposes the file-reading constructor of CDvIODevice.
    explicit BarePoint(void* file) : CDvIODevice(file) {}
    void Export() override { CDvIODevice::Export(); }
};

// A record of `size` bytes of `type` whose body is all 0xDE.
std::vector<uint8_t> StaleRecord(int32_t size, int32_t type, int32_t layer)
{
    // The layer is written as 4 bytes at offset 88 over the 0xDE filler, so the size must be at
    // least 92.
    std::vector<uint8_t> bytes = testsupport::RecordHeader(size, type, "stale").get();
    bytes.resize(size_t(size), 0xDE);
    std::memcpy(&bytes[88], &layer, 4);
    return bytes;
}

}  // namespace

TEST_F(DevModel, RecordsReadOverModelObjectsBringNoPointers)
{
    testsupport::TempDir dir;
    std::string path = dir.file("stale.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, StaleRecord(240, 0x2000099, 0)));
    HANDLE f = testsupport::OpenRead(path);
    BareDevice* d = new BareDevice;
    d->SetSize(240);
    // The 240 bytes, all 0xDE after the header, cover the device's pointer fields; every one of
    // them must still come out null after the load.
    d->ReLoad(f);
    CloseHandle(f);
    EXPECT_EQ(d->TAList, nullptr);
    EXPECT_EQ(d->Fw, nullptr);
    EXPECT_EQ(d->MC, nullptr);
    EXPECT_EQ(d->DataMap, nullptr);
    EXPECT_EQ(d->TextChain, nullptr);
    EXPECT_EQ(d->CaptureTool, nullptr);
    delete d;   // frees nothing it did not build

    struct LayerCase { int32_t stored, kept; };
    // A stored layer of 70000 or -5 becomes -1, while 3 is kept.
    for (LayerCase c : {LayerCase{70000, -1}, LayerCase{-5, -1}, LayerCase{3, 3}, LayerCase{-1, -1}}) {
        ASSERT_TRUE(testsupport::WriteFileBytes(path, StaleRecord(268, 14, c.stored)));
        f = testsupport::OpenRead(path);
        BarePoint* p = new BarePoint(f);
        CloseHandle(f);
        EXPECT_EQ(p->Layer, c.kept) << c.stored;
        EXPECT_STREQ(p->ObDesc, "CDvDevice");
        EXPECT_EQ(p->CDvTAct, nullptr);
        EXPECT_EQ(p->CDvTOwner, nullptr);
        EXPECT_EQ(p->MC, nullptr);
        EXPECT_EQ(p->ValueBytes(), nullptr);
        delete p;
    }

    struct Member { int32_t size, type; };
    // Each size and type pair is read by one class: terminal 156/8, assembly 124/7, term-act
    // 160/30 and R1 action 144/101, the size and class the R1 constructor reports.
    for (Member m : {Member{156, 8}, Member{124, 7}, Member{160, 30}, Member{144, 101}}) {
        ASSERT_TRUE(testsupport::WriteFileBytes(path, StaleRecord(m.size, m.type, 0)));
        f = testsupport::OpenRead(path);
        Persist* r = nullptr;
        switch (m.type) {
        case 8: r = new CDvTermination(f); break;
        case 7: r = new CDvTermAsm(f); break;
        case 30: r = new CDvTermAct(f); break;
        default: r = new CDvActR1(f); break;
        }
        CloseHandle(f);
        delete r;   // follows no chain, frees no I/O object
    }
}

TEST_F(DevModel, ViewDataMapWithoutAMapSaysSoAndTheMenuOwnerIsCleared)
{
    BareDevice d;
    HMENU menu = CreatePopupMenu();
    // DoMenu records the device as LMenuOwner and adds the "View Data Map" command.
    d.DoMenu(menu);
    EXPECT_EQ(LMenuOwner, &d);
    char caption[40] = {};
    GetMenuStringA(menu, CDvDevice::ViewDataMap, caption, sizeof caption, MF_BYCOMMAND);
    EXPECT_STREQ(caption, "View Data Map");
    DestroyMenu(menu);
    // A device with no map answers the command with one message box, and it clears LMenuOwner
    // afterwards.
    d.DoLMenu(nullptr, CDvDevice::ViewDataMap, 0);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "DataMap does not exist for this device");
    EXPECT_EQ(testsupport::Boxes()[0].caption, "Message");
    EXPECT_EQ(LMenuOwner, nullptr);
}

TEST_F(DevModel, PropertiesOfAnIOPointNameItsActionAndTerminalOnlyWhenWired)
{
    CDvDevice* d = PlaceDevice();
    d->SetTAList(1);
    CDvIODevice* lamp = PlaceLamp(d, 50, 30, 25, 25, 300, 40);
    ASSERT_NE(lamp, nullptr);
    // The lambda collects the property lines written so far and empties the list, so each read
    // sees only the latest GetProperties output.
    auto lines = [] {
        std::vector<std::string> out;
        for (int i = 0; i < WPL.Count; ++i) out.push_back(WPL.Lines[i].Text);
        WPL.Clear();
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const std::string& prefix) {
        // rfind(prefix, 0) == 0 holds only when the line starts with the prefix.
        return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    WPL.Clear();
    lamp->GetProperties(false, 1, nullptr);
    std::vector<std::string> wired = lines();
    EXPECT_TRUE(has(wired, "Action Name: \tPoll Alarms"));
    EXPECT_TRUE(has(wired, "Terminal : \tFuji1,7-8A"));
    EXPECT_TRUE(has(wired, "TermActOwnerId"));
    ::array.erase(std::find(::array.begin(), ::array.end(), static_cast<APPOBJ*>(lamp)));
    // Both sides of the wiring are cleared by hand, leaving the lamp unwired.
    FindTermAct(d, "Fuji1,7-8A")->CDvIOD = nullptr;
    lamp->CDvTAct = nullptr;
    lamp->GetProperties(false, 1, nullptr);
    std::vector<std::string> unwired = lines();
    EXPECT_FALSE(has(unwired, "Action Name"));
    EXPECT_FALSE(has(unwired, "Terminal "));
    // An unwired point shows its raw CDvTAct line instead of the action and terminal names.
    EXPECT_TRUE(has(unwired, "CDvTAct"));
    delete lamp;
    d->GetProperties(false, 1, nullptr);
    std::vector<std::string> device = lines();
    EXPECT_TRUE(has(device, "Loc:: \t"));
    EXPECT_TRUE(has(device, "Firmware:: \tN/A Standard Comms"));
    EXPECT_TRUE(has(device, "IOIdentifier:: \t"));
}

namespace {

class CountingGroup : public CDvFwGrp {
public:
    int Calls = 0;
    void ProcMsg(HWND, uint8_t, uint8_t, uint16_t, CDvData*) override {}
    // Both GetData forms only count calls, so the test can see whether the device forwarded them.
    void GetData(APPTool*, int16_t, int16_t, uint32_t) override { ++Calls; }
    void GetData(APPTool*, int16_t, uint32_t) override { ++Calls; }
};

}  // namespace

TEST_F(DevModel, DataForAToolGoesToTheGroupOnlyWhileAToolIsConnected)
{
    BareDevice d;
    d.Fw = new CDvFirmware("fw", &d, 0);
    CountingGroup* group = new CountingGroup;
    d.Fw->CDvFwG = group;
    // While CaptureTool is null, neither form reaches the group.
    d.GetData(nullptr, 1, 0, 5ul);
    d.GetData(nullptr, 1, 5ul);
    EXPECT_EQ(group->Calls, 0);
    d.CaptureTool = reinterpret_cast<APPTool*>(&d);   // any non-null tool
    d.GetData(nullptr, 1, 0, 6ul);
    d.GetData(nullptr, 1, 6ul);
    EXPECT_EQ(group->Calls, 2);
    // The fake tool pointer is cleared before the device goes out of scope.
    d.CaptureTool = nullptr;
}

TEST_F(DevModel, ExportWritesTheDeviceThenItsFirmwareAndAssemblies)
{
    CDvDevice* d = PlaceDevice();
    ExpFile.open("export.txt", std::ios::out | std::ios::trunc);
    d->Export();
    ExpFile.close();
    std::string text = testsupport::ReadFileText("export.txt");
    auto at = [&](const std::string& key) { return text.find(key); };
    ASSERT_NE(at("TAList:"), std::string::npos);
    // The device's own fields, the data map among them, come before the firmware's name.
    EXPECT_LT(at("DataMap:"), at("FWName:N/A Standard Comms"));
    ASSERT_NE(at("Name:BT3\r\n"), std::string::npos);
    EXPECT_LT(at("ActName:Change Node Id"), at("Name:BT3\r\n"));
    // Each action is followed by its term-acts; assemblies by their terminals.
    EXPECT_LT(at("ActName:Poll Alarms"), at("Name:Fuji1,7-8F"));
    EXPECT_LT(at("Name:Fuji1\r\n"), at("Name:7-8F"));
    EXPECT_NE(at("IODeviceId:"), std::string::npos);
    EXPECT_NE(at("IOType:"), std::string::npos);
    size_t ends = 0;
    // Each object written ends with a marker, so counting the markers counts the objects;
    // searching from p+1 finds each one once.
    for (size_t p = text.find("***end***"); p != std::string::npos; p = text.find("***end***", p + 1)) ++ends;
    // Device, firmware, 8 actions, 11 term-acts, 8 assemblies, 11 terminals.
    EXPECT_EQ(ends, 1u + 1 + 8 + 11 + 8 + 11);
}

TEST_F(DevModel, ActionListShowsEveryActionInChainOrderWithItsAddress)
{
    CDvDevice* d = PlaceDevice();
    HWND w = testsupport::MakeTestWindow("acts", 300, 300, false);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 200, 200, w, HMENU(1001), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    // The stale "old" entry shows the list is emptied first: the count must be 8, not 9.
    SendMessageA(list, LB_ADDSTRING, 0, LPARAM("old"));
    d->BuildCDvActList(w, 1001);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 8);
    int i = 0;
    for (CDvAct* a = d->Fw->ActList; a; a = a->NextAct(), ++i) {
        char text[64] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        EXPECT_STREQ(text, a->ActName);
        // Each entry's item data holds that action's address, in chain order.
        EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0), LRESULT(a));
    }
    // Filling the list must not raise a message box.
    EXPECT_TRUE(testsupport::Boxes().empty());
    DestroyWindow(w);
}
