// main of every test program: boxes are answered, never shown.
#include <gtest/gtest.h>

#include "errors.h"
#include "testsupport.h"

namespace testsupport {
int AnswerBox(HWND owner, const char* text, const char* caption, UINT style);
}

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetMessageBoxAnswerer(testsupport::AnswerBox);
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
