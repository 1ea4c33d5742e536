/*
 * Maps receive error codes to translated messages; the lookup runs at each call, so the text
 * follows the translators installed at that moment.
 */
#include "transfer/BulkErrorText.h"

#include <QCoreApplication>

QString bulkErrorText(int code)
{
    switch (code) {
    case 1:
        return QCoreApplication::translate("@default", "Bulk Data Checksum Error!");
    case 2:
        return QCoreApplication::translate("@default", "Bulk Data Byte Count Error!");
    case 3:
        return QCoreApplication::translate("@default", "Bulk Data Number Error!");
    default:
        // Callers can test isEmpty() to tell an unknown code.
        return QString();
    }
}

QString bulkTimeoutText()
{
    return QCoreApplication::translate("@default", "Bulk Data Timeout Error!");
}
