#pragma once
// Why a file of the teacher's could not be read or written, in plain words
// ("文件不存在", "没有写入权限", "磁盘可能已满" …), with the system's own
// text after it in brackets for whoever helps the teacher. The words are
// the import's own where they say more than platform/FailureCause.h would
// (what the teacher can check about the file); the form is the same.

#include <QString>

class QFileDevice;

namespace quorvane::import {

// `file` failed to open or to be read.
QString fileReadProblem(const QFileDevice &file);
// `file` failed to open, to be written or to be flushed.
QString fileWriteProblem(const QFileDevice &file);

}  // namespace quorvane::import
