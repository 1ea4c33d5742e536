#pragma once
// A view add-on with one action and at most one window: the view pointer holds the container of
// the open window (shown or hidden) until the frame's destructor clears it through viewDestroyed(),
// so that the next invocation builds a new window.

#include "addons/TViewAddOn.h"

template <class Frame>
class TSingleViewAddOn : public TViewAddOn<Frame> {
public:
    int GetActionCount(int* reserved) override
    {
        if (reserved)
            *reserved = 0;
        return 1;
    }

    // Called by the view frame as it goes.
    void viewDestroyed() { view_ = nullptr; }
    QWidget* view() const { return view_; }

protected:
    // The first steps of CreateExtension: S_OK in `result`; when the window exists it gets the
    // focus and the answer is true, for CreateExtension to return null.
    bool focusExistingView(HRESULT* result)
    {
        if (result)
            *result = S_OK;
        if (!view_)
            return false;
        view_->setFocus();
        return true;
    }

    void setView(QWidget* view) { view_ = view; }

private:
    QWidget* view_ = nullptr;
};
