#pragma once
// Walks the memory proxies at and below a Qt object: depth first, the children of an object in
// their child-list order before the object itself.

#include <functional>

class QObject;
class TMemProxyBasic;

void forEachProxy(QObject* root, const std::function<void(TMemProxyBasic*)>& visit);
