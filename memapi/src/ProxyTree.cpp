#include "memapi/ProxyTree.h"

#include "memapi/TMemProxyBasic.h"

#include <QObject>
#include <QPointer>

#include <vector>

void forEachProxy(QObject* root, const std::function<void(TMemProxyBasic*)>& visit)
{
    if (!root)
        return;
    // A visit may delete or reparent objects; walk a copy and skip what is gone.
    QPointer<QObject> self(root);
    std::vector<QPointer<QObject>> children;
    for (QObject* child : root->children())
        children.emplace_back(child);
    for (const QPointer<QObject>& child : children) {
        if (child)
            forEachProxy(child, visit);
    }
    if (!self)
        return;
    if (auto* proxy = dynamic_cast<TMemProxyBasic*>(root))
        visit(proxy);
}
