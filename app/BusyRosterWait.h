#pragma once

#include <QString>

class RosterConnection;

inline const QString kRosterBusyText = QStringLiteral("人员表正被其他程序使用，正在等待……");
inline const QString kRosterBusyCaption = QStringLiteral("等待人员表");

// The start-up's wait for a roster file that another program keeps locked
// beyond the usual wait: a box says so, with "取消", for as long as the
// user likes, while the file's first read is tried again every
// kRetryIntervalMs. True once the connection is no longer busy (open, or
// closed when the file then proves unreadable); false when the user
// cancelled or the program is ending, the connection then closed.
namespace BusyRosterWait {

inline constexpr int kRetryIntervalMs = 100;

bool waitWhileBusy(RosterConnection& connection);

}
