#pragma once
// What both mixer strips share: the memory API they were given, the UI layers registered with
// them, each layer marked collapsible or not (nothing in the editor registers one yet), and how
// they name their controls' addresses and chain their Tab order. A strip's picture holds still
// and covers all of it.

#include "interfaces/IMemAPI.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <initializer_list>

class CProxyControl;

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

    // A text translated in the strip's class context.
    QString classText(const char* text) const;

    struct NamedControl {
        CProxyControl* control;
        const char* address;
    };
    // Gives each control its named address, translated in the strip's class context.
    void setNamedAddresses(std::initializer_list<NamedControl> controls) const;
    // Tab goes from each widget to the next.
    void chainTabOrder(std::initializer_list<QWidget*> order);

private:
    const char* const m_className;
    IMemAPI* m_memAPI = nullptr;
    QList<QWidget*> m_uiLayers;
    std::uint32_t m_collapsibleMask = 0;
};
