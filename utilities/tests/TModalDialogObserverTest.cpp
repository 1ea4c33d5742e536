/*
 * Exercises the observer against live modal widgets. Its queries answer at once, whereas a cancel
 * made on the GUI thread takes effect when events are processed, so checks stand on both sides of
 * processEvents. Windows are opened with show(), which returns immediately and keeps control in
 * the test.
 */
#include "utilities/TModalDialogObserver.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(TModalDialogObserver, IsTheObjectItselfWithTheParentGiven)
{
    // Declared before the observer, so the child is destroyed first and the owner never deletes a
    // stack object.
    QObject owner;
    TModalDialogObserver observer(&owner);
    EXPECT_EQ(observer.qObject(), &observer);
    EXPECT_EQ(observer.parent(), &owner);
    EXPECT_EQ(TModalDialogObserver().parent(), nullptr);
    EXPECT_STREQ(observer.metaObject()->className(), "TModalDialogObserver");
}

TEST(TModalDialogObserver, RejectsTheActiveModalDialogOnceTheEventLoopRuns)
{
    TModalDialogObserver observer;
    EXPECT_FALSE(observer.moreProcessingNeeded());
    observer.cancelAllDialogs();

    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(observer.moreProcessingNeeded());

    // Joining first means anything the worker posted is already queued when processEvents runs; a
    // cancel from this thread must leave the dialog open.
    std::thread worker([&] { observer.cancelAllDialogs(); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());

    observer.cancelAllDialogs();
    EXPECT_TRUE(dialog.isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(observer.moreProcessingNeeded());
}

TEST(TModalDialogObserver, LeavesModalWidgetsWithoutRejectAlone)
{
    TModalDialogObserver observer;
    // A plain QWidget has no reject slot: it counts as modal, yet the cancel passes it by.
    QWidget plain;
    plain.setWindowModality(Qt::ApplicationModal);
    plain.show();
    ASSERT_TRUE(observer.moreProcessingNeeded());
    observer.cancelAllDialogs();
    QCoreApplication::processEvents();
    EXPECT_TRUE(plain.isVisible());
}

} // namespace
