/*
 * An add-on that offers no actions and writes the calls it gets into a list owned by the test.
 * Until setLog has been called there is no list and calls go unrecorded. A line reads like "name
 * Initialise 1 0", where 1 marks a pointer that was given and 0 a null one.
 */
#include "TestAddOn.h"

#include "addons/AddOnFactory.h"

namespace {

class LoggingAddOn final : public TestAddOn {
public:
    void setLog(QStringList* log, const QString& name) override
    {
        m_log = log;
        m_name = name;
    }

    HRESULT Initialise(IMemAPI* memAPI, IClientServices* services) override
    {
        write(QStringLiteral("Initialise %1 %2").arg(memAPI != nullptr).arg(services != nullptr));
        return S_OK;
    }
    HRESULT UIStateChanged(int state) override
    {
        write(QStringLiteral("UIStateChanged %1").arg(state));
        return S_OK;
    }
    int GetActionCount(int*) override { return 0; }
    TActionDescriptor* GetActionDescriptor(int, HRESULT* result) override
    {
        if (result)
            *result = E_FAIL;
        return nullptr;
    }
    QWidget* CreateExtension(int, HRESULT* result) override
    {
        if (result)
            *result = E_FAIL;
        return nullptr;
    }
    IEditorExtensions* GetExtensions(QWidget*, HRESULT* result) override
    {
        if (result)
            *result = E_FAIL;
        return nullptr;
    }

private:
    // The destructor writes too, so the list must outlive the add-on; the line proves that the
    // last reference was released.
    ~LoggingAddOn() override { write(QStringLiteral("released")); }

    void write(const QString& call)
    {
        if (m_log)
            m_log->append(m_name + u' ' + call);
    }

    QStringList* m_log = nullptr;
    QString m_name;
};

} // namespace

VELA_ADDON_FACTORY(LoggingAddOn)
