/*
 * Turns failure texts from the system, Qt and Calc into Chinese causes a teacher can act on. Each
 * path tries its most specific cue first: an exact errno, a strerror text found inside a message,
 * Qt's FileError code, or for Calc an error class. When nothing matches, it falls back to "原因不明"
 * or a general Calc message. withTechnicalText joins the chosen words with the raw text in
 * full-width brackets, leaving the brackets out when the text is empty or equal to the words.
 */
#include "FailureCause.h"

#include <QFileDevice>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace quorvane::platform {

namespace {

// The words point at static UTF-16 literals, so they stay valid for the program's whole run.
struct SystemCause {
    int errnum;
    const char16_t *words;
};

// The causes a teacher can act on; the rest read as "原因不明".
constexpr SystemCause SystemCauses[] = {
    {ENOENT, u"文件或文件夹不存在"},
    {EACCES, u"没有权限"},
    {EPERM, u"没有权限"},
    {ENOSPC, u"磁盘已满"},
    {EDQUOT, u"磁盘空间已用完（超出了配额）"},
    {EROFS, u"磁盘是只读的"},
    {EEXIST, u"文件已存在"},
    {EISDIR, u"这是一个文件夹，不是文件"},
    {ENOTDIR, u"路径中的某一项不是文件夹"},
    {ENAMETOOLONG, u"文件名太长"},
    {EBUSY, u"文件正被别的程序使用"},
    {ETXTBSY, u"文件正被别的程序使用"},
    {EMFILE, u"同时打开的文件太多"},
    {ENFILE, u"同时打开的文件太多"},
    {ENOMEM, u"内存不足"},
    {EAGAIN, u"系统资源暂时不足"},
    {EIO, u"磁盘读写出错"},
    {ENXIO, u"设备不存在或未连接"},
    {ENODEV, u"设备不存在或未连接"},
    {ETIMEDOUT, u"等待超时"},
    {EPIPE, u"连接已断开"},
    {ECONNREFUSED, u"连接被拒绝"},
};

QString wordsOf(const SystemCause &cause) { return QString::fromUtf16(cause.words); }

// Decoded with the local 8-bit codec because strerror gives its text in the C library's locale.
QString strerrorText(int errnum) { return QString::fromLocal8Bit(std::strerror(errnum)); }

// Qt's own words for a file failure, when no system text explains it.
QString fileErrorWords(QFileDevice::FileError error)
{
    switch (error) {
    // With empty words, fileCause yields only the bracketed technical text, or nothing when that
    // is empty too.
    case QFileDevice::NoError: return {};
    case QFileDevice::ReadError: return QStringLiteral("读取文件时出错");
    case QFileDevice::WriteError: return QStringLiteral("写入文件时出错（磁盘可能已满）");
    case QFileDevice::ResourceError: return QStringLiteral("磁盘已满或系统资源不足");
    case QFileDevice::OpenError: return QStringLiteral("无法打开文件");
    case QFileDevice::AbortError: return QStringLiteral("操作被取消");
    case QFileDevice::TimeOutError: return QStringLiteral("等待超时");
    case QFileDevice::RemoveError: return QStringLiteral("无法删除文件");
    case QFileDevice::RenameError: return QStringLiteral("无法改名或替换文件");
    case QFileDevice::PositionError: return QStringLiteral("无法定位到文件中的位置");
    case QFileDevice::ResizeError: return QStringLiteral("无法改变文件大小");
    case QFileDevice::PermissionsError: return QStringLiteral("无法设置文件权限");
    case QFileDevice::CopyError: return QStringLiteral("无法复制文件");
    // These name no cause a teacher can act on, so they fall through to 原因不明.
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("原因不明");
}

// The words for a text that carries a system error's text (Qt puts
// strerror's text into its errorString(), sometimes inside a sentence of
// its own); nothing when none is in it.
QString systemWordsIn(const QString &technical)
{
    // A case-insensitive substring search, so the first entry in table order wins when two
    // strerror texts both occur.
    for (const SystemCause &cause : SystemCauses)
        if (technical.contains(strerrorText(cause.errnum), Qt::CaseInsensitive))
            return wordsOf(cause);
    return {};
}

}  // namespace

QString withTechnicalText(const QString &words, const QString &technical)
{
    const QString detail = technical.trimmed();
    // Without this check, a technical text equal to the words would repeat them, as in 原因不明（原因不明）.
    if (detail.isEmpty() || detail == words)
        return words;
    return words + u'（' + detail + u'）';
}

QString systemCause(int errnum)
{
    for (const SystemCause &cause : SystemCauses)
        if (cause.errnum == errnum)
            return wordsOf(cause);
    return QStringLiteral("原因不明");
}

QString causeOfText(const QString &technical)
{
    const QString words = systemWordsIn(technical);
    return withTechnicalText(words.isEmpty() ? QStringLiteral("原因不明") : words, technical);
}

QString fileCause(const QFileDevice &file)
{
    // The system text is tried before error(), so an OpenError whose string quotes
    // strerror(ENOENT) reads 文件或文件夹不存在 rather than 无法打开文件.
    const QString technical = file.errorString();
    QString words = systemWordsIn(technical);
    if (words.isEmpty())
        words = fileErrorWords(file.error());
    return withTechnicalText(words, technical);
}

QString calcCause(const QString &technical)
{
    // Calc's builds append where in its own source the error was raised
    // (" at ./sfx2/source/doc/sfxbasemodel.cxx:3207"): of no use to anyone here.
    static const QRegularExpression sourceLines(QStringLiteral("(\\s+at \\S+\\.(cxx|hxx|cpp|h):\\d+)+\\s*$"));
    // The pattern repeats and is anchored at the end, so several trailing source locations go
    // while an "at" inside the message itself stays.
    const QString text = QString(technical).remove(sourceLines).trimmed();
    // Tested before the error class, so a vanished Calc is reported as such whatever else the
    // message holds.
    if (text.contains(QStringLiteral("bridge"), Qt::CaseInsensitive) ||
        text.contains(QStringLiteral("disposed"), Qt::CaseInsensitive))
        return withTechnicalText(QStringLiteral("LibreOffice Calc 已退出或已断开连接"), text);
    // An input/output error code: "0x507(Error Area:Io Class:Access Code:7)".
    static const QRegularExpression errorClass(QStringLiteral("Class:\\s*(\\w+)"));
    // Empty when no "Class:" appears, which matches none of the table's names.
    const QString cls = errorClass.match(text).captured(1);
    struct ClassWords {
        const char *cls;
        const char16_t *words;
    };
    static constexpr ClassWords classWords[] = {
        {"Access", u"没有权限，或文件正被别的程序使用"},
        {"NotExists", u"文件或文件夹不存在"},
        {"AlreadyExists", u"文件已存在"},
        {"Volume", u"磁盘已满或磁盘不可用"},
        {"Write", u"无法写入文件（磁盘可能已满）"},
        {"Read", u"无法读取文件"},
        {"Create", u"无法创建文件"},
        {"Format", u"文件格式不对，或文件已损坏"},
        {"Version", u"文件格式的版本不对"},
        {"Parameter", u"文件名或路径无效"},
        {"NotSupported", u"LibreOffice 不支持这个操作"},
        {"Abort", u"操作被取消"},
    };
    for (const ClassWords &c : classWords)
        if (cls == QLatin1String(c.cls))
            return withTechnicalText(QString::fromUtf16(c.words), text);
    // A message without a known class still gets a system cause when it quotes a strerror text.
    if (const QString words = systemWordsIn(text); !words.isEmpty())
        return withTechnicalText(words, text);
    if (text.contains(QStringLiteral("type detection failed"), Qt::CaseInsensitive))
        return withTechnicalText(QStringLiteral("文件不是可读的电子表格"), text);
    return withTechnicalText(QStringLiteral("LibreOffice Calc 报告了错误"), text);
}

}  // namespace quorvane::platform
