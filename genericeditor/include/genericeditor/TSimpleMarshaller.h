#pragma once
// One call of a host thread carried to the GUI thread. The carrier lives on the GUI thread, runs
// the call there and deletes itself afterwards; the caller keeps only the shared completion, so
// a caller that stopped waiting never touches a carrier that is gone.

#include "com/IUnknown.h"
#include "com/WindowTypes.h"

#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>

class CompIPropertyPage;

class TSimpleMarshaller : public QObject {
public:
    // What the caller waits on: the result and whether the call ran.
    struct Completion {
        std::mutex lock;
        std::condition_variable ran;
        bool done = false;
        HRESULT result = 0;
    };

    // The longest wait of a caller that waits.
    static constexpr int kWaitMilliseconds = 60000;

    ~TSimpleMarshaller() override;

    // Posts the call to the GUI thread; answers the completion to wait on.
    std::shared_ptr<Completion> post();

    // On the GUI thread E_FAIL (the call would wait for itself). Without waiting: the result when
    // the call ran, else 0; waiting: the same after the call ran or kWaitMilliseconds passed.
    static HRESULT waitForResult(const std::shared_ptr<Completion>& completion, bool noWait);

protected:
    // `holdReference`: the target is kept alive until the carrier goes.
    TSimpleMarshaller(IUnknown* target, bool holdReference);
    virtual HRESULT call() = 0;

    IUnknown* m_target;

private:
    static void run(QObject* carrier, int);
    void markDone(HRESULT result);

    bool m_holdsReference;
    std::shared_ptr<Completion> m_completion = std::make_shared<Completion>();
};

class IPropertyPage_Activate_params final : public TSimpleMarshaller {
public:
    IPropertyPage_Activate_params(CompIPropertyPage* page, HWND parent, const RECT& rect);

private:
    HRESULT call() override;
    HWND m_parent;
    RECT m_rect;
};

class IPropertyPage_Show_params final : public TSimpleMarshaller {
public:
    IPropertyPage_Show_params(CompIPropertyPage* page, UINT command);

private:
    HRESULT call() override;
    UINT m_command;
};

class IPropertyPage_Move_params final : public TSimpleMarshaller {
public:
    IPropertyPage_Move_params(CompIPropertyPage* page, const RECT& rect);

private:
    HRESULT call() override;
    RECT m_rect;
};

// Holds no reference: it runs while the page's last reference is being let go.
class IPropertyPage_removeUI_params final : public TSimpleMarshaller {
public:
    explicit IPropertyPage_removeUI_params(CompIPropertyPage* page);

private:
    HRESULT call() override;
};
