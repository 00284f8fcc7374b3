#pragma once

#include "roster/FileIdentity.h"

#include <QString>

// What the user is told when the roster file an action is about to use is
// no longer the one the program opened. %1 is the file's path.
inline const QString kRosterFileGoneMessage = QStringLiteral(
    "人员表文件已被移走或删除：\n%1\n本次操作没有写入任何内容。请把人员表文件放回原处后再试。");
inline const QString kRosterFileReplacedQuestion = QStringLiteral(
    "人员表文件已不是程序打开的那个文件：\n%1\n它已被另一个文件替换，或被移走后又有文件放回了原处。"
    "本次操作没有写入任何内容。\n\n是否打开现在位于该处的人员表文件？");
// The change an action made went into the opened file after all, which is no
// longer at the path: the roster there has none of it.
inline const QString kRosterFileChangesLostMessage = QStringLiteral(
    "人员表文件已被移走或删除：\n%1\n本次操作的改动写进了被移走或删除的那个文件，没有写入位于该处的人员表。"
    "请把人员表文件放回原处后再查看。");
inline const QString kRosterFileReplacedCaption = QStringLiteral("人员表文件已更换");

// Tells the user what became of the file (a fate other than Same) and that
// nothing was written. True only when another file is at the path and the
// user agreed to open it.
bool tellRosterFileFate(RosterFileFate fate, const QString& path);
