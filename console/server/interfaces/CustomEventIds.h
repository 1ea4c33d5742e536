#pragma once
// The ids of the events that the core posts to hand work to the GUI thread. They are kept as the
// editor has always used them: add-ons and the host component may filter on them.

#include <QEvent>

namespace CustomEventIds {

// Posted by the server's published object to itself (the recall engine has its own ids).
inline constexpr QEvent::Type kWindowOpen = static_cast<QEvent::Type>(1234);
inline constexpr QEvent::Type kRemoteFocus = static_cast<QEvent::Type>(1235);
inline constexpr QEvent::Type kNotifyAll = static_cast<QEvent::Type>(1236);
inline constexpr QEvent::Type kReceiveCompleted = static_cast<QEvent::Type>(3284);
inline constexpr QEvent::Type kRecallCompleted = static_cast<QEvent::Type>(3285);
inline constexpr QEvent::Type kProgressChange = static_cast<QEvent::Type>(5002);
inline constexpr QEvent::Type kTimerStart = static_cast<QEvent::Type>(5003);
inline constexpr QEvent::Type kTimerStop = static_cast<QEvent::Type>(5005);

} // namespace CustomEventIds
