#pragma once
// What both mixer strips share: the memory API they were given, and the UI layers registered
// with them, each layer marked collapsible or not (nothing in the editor registers one yet).

#include "interfaces/IMemAPI.h"

#include <QList>
#include <QWidget>

#include <cstdint>

class StripForm : public QWidget {
    Q_OBJECT

public:
    virtual std::uint32_t collapsibleMask() const { return m_collapsibleMask; }
    virtual QList<QWidget*> uiLayers() const { return m_uiLayers; }
    virtual IMemAPI* memapi() const { return m_memAPI; }

public slots:
    // A null layer is ignored; bit (count - 1) modulo 32 marks a collapsible one.
    virtual void setUILayer(QWidget* layer, bool collapsible);
    virtual void modifyOverride() {}

protected:
    // Without a name the form is named `className`.
    StripForm(QWidget* parent, const char* name, const char* className, Qt::WindowFlags flags);
    ~StripForm() override;

    void setStoredMemAPI(IMemAPI* api) { m_memAPI = api; }

private:
    IMemAPI* m_memAPI = nullptr;
    QList<QWidget*> m_uiLayers;
    std::uint32_t m_collapsibleMask = 0;
};
