/*
 * Checks that addresses in the program, in a shared library and on the heap lead to the right file
 * or to none.
 */
#include "win32/Module.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ModuleFileName, NamesTheFileThatHoldsAnAddress)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_EQ(win32::moduleFileName(nullptr), program);
    // The anchor is compiled into this test, so it lies in the program.
    EXPECT_EQ(win32::moduleFileName(win32::currentModule()), program);

    // The function's address stands for the library that holds its code.
    const QString library = win32::moduleFileName(reinterpret_cast<HINSTANCE>(&win32::moduleFileName));
    EXPECT_TRUE(QFileInfo(library).isAbsolute());
    EXPECT_EQ(QFileInfo(library).fileName(), "libvela_platform_win32.so");

    // Heap memory belongs to no loaded file.
    const auto block = std::make_unique<char[]>(64);
    EXPECT_EQ(win32::moduleFileName(block.get()), QString());
}

} // namespace
