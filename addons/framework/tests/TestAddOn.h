#pragma once
// A small view add-on, built as a module of its own, for the tests of what crosses the library
// boundary: the factory export, the cast to IEditorExtensions and the images a library carries.

#include "addons/TEditorExtensions.h"
#include "addons/TViewAddOn.h"

#include <QFrame>

class TestAddOn;

class TestFrame : public QFrame, public TEditorExtensions {
public:
    TestFrame(TestAddOn* addOn, QWidget* parent);
};

class TestAddOn final : public TViewAddOn<TestFrame> {
public:
    int GetActionCount(int* reserved) override;
    TActionDescriptor* GetActionDescriptor(int actionId, HRESULT* result) override;
    QWidget* CreateExtension(int actionId, HRESULT* result) override;
};
