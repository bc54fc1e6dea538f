// Two chained members of the device model that carry texts. Nothing in the
// system creates them; they have no record type of their own.
#pragma once

#include "cdvact.h"

class OSTREL_API CDvText : public CDvBaseList {
public:
    int16_t Number = 0;
    char Text1[20] = {};
    char CDText[20] = {};
    RecordPad<2> pad110;

    CDvText();
    // Texts are cut to fit (19 characters and the NUL).
    CDvText(short number, const char* text1, const char* text2);
    CDvText(const CDvText&) = default;
    CDvText& operator=(const CDvText&) = default;

    using CDvBaseList::Export;
    void Export() override;
    void Import() override;
    ~CDvText() override = default;
};

RECORD_SIZE(CDvText, 112);
RECORD_FIELD(CDvText, Number, 68);
RECORD_FIELD(CDvText, Text1, 70);
RECORD_FIELD(CDvText, CDText, 90);

class OSTREL_API CDvNote : public CDvText {
public:
    uint32_t Word[7] = {};
    int16_t Short[4] = {};
    uint8_t Byte[2] = {};
    char Text33[33] = {};
    RecordPad<1> pad183;
    uint32_t Word2[2] = {};
    char CDNote[252] = {};
    int16_t Short2 = 0;
    uint8_t Byte2 = 0;
    RecordPad<1> pad447;

    CDvNote();
    // The note is cut to fit (251 characters and the NUL).
    CDvNote(short number, const char* text1, const char* note);
    CDvNote(const CDvNote&) = default;
    CDvNote& operator=(const CDvNote&) = default;

    using CDvText::Export;
    void Export() override;
    void Import() override;
    ~CDvNote() override = default;
};

RECORD_SIZE(CDvNote, 448);
RECORD_FIELD(CDvNote, Word, 112);
RECORD_FIELD(CDvNote, Short, 140);
RECORD_FIELD(CDvNote, Byte, 148);
RECORD_FIELD(CDvNote, Text33, 150);
RECORD_FIELD(CDvNote, Word2, 184);
RECORD_FIELD(CDvNote, CDNote, 192);
RECORD_FIELD(CDvNote, Short2, 444);
RECORD_FIELD(CDvNote, Byte2, 446);
