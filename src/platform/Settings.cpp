/*
 * Reads and writes the program's small INI-style settings file line by line, so every line it does
 * not change goes back as read. A read takes the file's lines, finds the key inside its [section]
 * and decodes the text after the first "=". A store rewrites or inserts that one line, or appends
 * the section. It then hands the whole list to writeLines, which replaces the file through
 * QSaveFile. The file is read afresh on each call; nothing is cached. Passwords pass
 * passwordProblem before they are stored, and every write returns a reason in words or an empty
 * string.
 */
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <optional>
#include <unistd.h>

namespace quorvane::platform {

namespace {

const QString Section = QStringLiteral("Passwords");
const QString WorksheetKey = QStringLiteral("WorksheetPassword");
const QString UnlockKey = QStringLiteral("UnlockPassword");
const QString MessagesSection = QStringLiteral("Messages");
const QString MessageTemplateKey = QStringLiteral("ParentMessageTemplate");

QStringList readLines()
{
    // A missing or unreadable file reads as no lines, so every value falls back to its default.
    QFile file(settingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The final line feed would otherwise leave an empty last line that each write would add
    // again.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Lines ending in CR LF lose the CR, so keys and headers still match, and the CRs are not
    // written back.
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

bool isSectionHeader(const QString &line) { return line.trimmed().startsWith(u'['); }

// The line of `key` in our section, or -1; `sectionEnd` is where a new key
// of the section goes (-1: there is no section yet).
int findKey(const QStringList &lines, const QString &key, int *sectionEnd = nullptr, const QString &section = Section)
{
    bool inSection = false;
    int end = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (isSectionHeader(line)) {
            // Any later header ends our section; only an exact header, blanks around it aside,
            // starts it.
            inSection = line.trimmed() == u'[' + section + u']';
            if (inSection)
                end = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // end follows the last non-blank line of the section. Example: [Passwords], A=1, a blank
        // line, [Other] give end 2, so a new key goes right after A=1.
        if (!line.trimmed().isEmpty())
            end = i + 1;
        const int equals = line.indexOf(u'=');
        // A line starting with "=" has no key; with duplicate keys the first one counts.
        if (equals > 0 && line.left(equals).trimmed() == key)
            return i;
    }
    if (sectionEnd)
        *sectionEnd = end;
    return -1;
}

std::optional<QString> rawValue(const QString &key, const QString &section = Section)
{
    const QStringList lines = readLines();
    const int at = findKey(lines, key, nullptr, section);
    if (at < 0)
        return std::nullopt;
    return lines[at].mid(lines[at].indexOf(u'=') + 1);
}

// A file the teacher marked read-only stays as it is, also for a user
// (root) whom the system would let write it anyway.
bool markedReadOnly(const QFileInfo &info)
{
    if (!info.exists())
        return false;
    if (!info.isWritable())
        return true;
    // Only a file owned by the running user is judged by its owner write bit.
    return info.ownerId() == ::getuid() && !(info.permissions() & QFile::WriteOwner);
}

QString writeProblem(const QString &path, const QString &cause, const QString &technical = {})
{
    QString text = QStringLiteral("设置文件“%1”写不进去：%2。").arg(QDir::toNativeSeparators(path), cause);
    if (!technical.isEmpty())
        text += QStringLiteral("（%1）").arg(technical);
    return text;
}

QString plainCause(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("没有写入权限");
    case QFileDevice::ResourceError:
        return QStringLiteral("磁盘已满或系统资源不足");
    case QFileDevice::OpenError:
        return QStringLiteral("文件打不开");
    default:
        return QStringLiteral("写入失败，磁盘可能已满或不可写");
    }
}

// The whole file at once (a half-written file never stands in its place);
// readable by the user only before anything is written to it. Why it could
// not be written, or empty.
QString writeLines(const QStringList &lines)
{
    const QString path = settingsFilePath();
    const QFileInfo info(path);
    if (markedReadOnly(info))
        return writeProblem(path, QStringLiteral("文件是只读的"));
    if (!QDir().mkpath(info.absolutePath()))
        return writeProblem(path, QStringLiteral("无法建立文件夹“%1”").arg(QDir::toNativeSeparators(info.absolutePath())));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeProblem(path, plainCause(file.error()), file.errorString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray content = lines.join(u'\n').toUtf8() + '\n';
    // A short write or a failed commit leaves the old file in place.
    if (file.write(content) != content.size() || !file.commit())
        return writeProblem(path, plainCause(file.error()), file.errorString());
    // Set again on the committed file itself, so it carries the owner-only permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

QString store(const QString &key, const QString &value, const QString &section = Section)
{
    // The other lines go back as they were: a file that cannot be read is
    // not written over.
    if (QFile existing(settingsFilePath()); existing.exists() && !existing.open(QIODevice::ReadOnly))
        return writeProblem(settingsFilePath(), QStringLiteral("文件读不出来"), existing.errorString());
    QStringList lines = readLines();
    // The key is written as given; only the value is encoded.
    const QString line = key + u'=' + encodeSettingValue(value);
    int sectionEnd = -1;
    const int at = findKey(lines, key, &sectionEnd, section);
    if (at >= 0) {
        lines[at] = line;
    } else if (sectionEnd >= 0) {
        lines.insert(sectionEnd, line);
    } else {
        // A blank line separates the new section from a non-blank last line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << line;
    }
    return writeLines(lines);
}

QString value(const QString &key, const QString &defaultValue)
{
    const auto raw = rawValue(key);
    const QString v = raw ? decodeSettingValue(*raw) : QString();
    return v.isEmpty() ? defaultValue : v;
}

QString storePassword(const QString &key, const QString &password)
{
    const QString problem = passwordProblem(password);
    return problem.isEmpty() ? store(key, password) : problem;
}

}  // namespace

QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quorvane/Quorvane.conf");
}

// Quoted when the value would not read back as itself, or would not read as
// itself to an ordinary INI reader: outer blanks, quotes, backslashes,
// commas, semicolons, "=", "#" or a leading "@".
QString encodeSettingValue(const QString &value)
{
    static const QString special = QStringLiteral("\"\\,;=#");
    bool plain = !value.isEmpty() && !value.front().isSpace() && !value.back().isSpace() &&
                 !value.startsWith(u'@');
    for (QChar c : value)
        plain = plain && !special.contains(c);
    if (plain)
        return value;
    // A leading "@" is doubled inside the quotes, and decoding removes one: "@a" is written as
    // "@@a" in quotes and reads back as "@a".
    QString quoted = value.startsWith(u'@') ? QStringLiteral("\"@") : QStringLiteral("\"");
    for (QChar c : value) {
        // Only quotes and backslashes get a backslash; commas and the like stand as they are
        // inside the quotes.
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

QString decodeSettingValue(const QString &raw)
{
    // Unquoted text and a lone quote character are taken as they stand.
    if (raw.size() < 2 || !raw.startsWith(u'"') || !raw.endsWith(u'"'))
        return raw;
    const QString inner = raw.mid(1, raw.size() - 2);
    QString value;
    for (int i = 0; i < inner.size(); ++i) {
        // A backslash takes the next character as it is; a trailing backslash is kept.
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        value += inner[i];
    }
    if (value.startsWith(QStringLiteral("@@")))
        value.remove(0, 1);
    return value;
}

QString worksheetPassword() { return value(WorksheetKey, DefaultWorksheetPassword); }
QString unlockPassword() { return value(UnlockKey, DefaultUnlockPassword); }
bool unlockPasswordIsDefault() { return unlockPassword() == DefaultUnlockPassword; }
QString setWorksheetPassword(const QString &password) { return storePassword(WorksheetKey, password); }
QString setUnlockPassword(const QString &password) { return storePassword(UnlockKey, password); }

QString parentMessageTemplate()
{
    // There are two levels of escaping: decodeSettingValue undoes the quoting, then this loop
    // turns "\n" into a line break and "\\" into one backslash.
    const QString raw = decodeSettingValue(rawValue(MessageTemplateKey, MessagesSection).value_or(QString()));
    QString text;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            ++i;
            text += raw[i] == u'n' ? QChar(u'\n') : raw[i];
        } else {
            text += raw[i];
        }
    }
    return text;
}

QString setParentMessageTemplate(const QString &text)
{
    QString oneLine = text;
    // Backslashes are doubled first, so a typed backslash followed by n is not read back as a line
    // break; CRs are dropped, so CR LF becomes one break.
    oneLine.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    oneLine.remove(u'\r');
    oneLine.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return store(MessageTemplateKey, oneLine, MessagesSection);
}

QString writeMissingPasswords()
{
    for (const auto &[key, defaultValue] : {std::pair{WorksheetKey, DefaultWorksheetPassword},
                                            std::pair{UnlockKey, DefaultUnlockPassword}}) {
        // A key present with an empty value counts as written and is kept.
        if (rawValue(key))
            continue;
        // Stops at the first failure; a key stored before it stays stored.
        if (const QString problem = store(key, defaultValue); !problem.isEmpty())
            return problem;
    }
    return {};
}

QString passwordProblem(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("密码不能为空。");
    for (QChar c : password)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("密码中不能有换行符或其他控制字符。");
    return {};
}

}  // namespace quorvane::platform
