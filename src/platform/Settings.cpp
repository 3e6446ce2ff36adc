#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

namespace quorvane::platform {

namespace {

const QString Section = QStringLiteral("Passwords");
const QString WorksheetKey = QStringLiteral("WorksheetPassword");
const QString UnlockKey = QStringLiteral("UnlockPassword");
const QString MessagesSection = QStringLiteral("Messages");
const QString MessageTemplateKey = QStringLiteral("ParentMessageTemplate");

QStringList readLines()
{
    QFile file(settingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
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
            inSection = line.trimmed() == u'[' + section + u']';
            if (inSection)
                end = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (!line.trimmed().isEmpty())
            end = i + 1;
        const int equals = line.indexOf(u'=');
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

// The file is made readable by the user only before anything is written to it.
void writeLines(const QStringList &lines)
{
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(lines.join(u'\n').toUtf8() + '\n');
    file.commit();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void store(const QString &key, const QString &value, const QString &section = Section)
{
    QStringList lines = readLines();
    const QString line = key + u'=' + encodeSettingValue(value);
    int sectionEnd = -1;
    const int at = findKey(lines, key, &sectionEnd, section);
    if (at >= 0) {
        lines[at] = line;
    } else if (sectionEnd >= 0) {
        lines.insert(sectionEnd, line);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << line;
    }
    writeLines(lines);
}

QString value(const QString &key, const QString &defaultValue)
{
    const auto raw = rawValue(key);
    if (!raw)
        store(key, defaultValue);  // the teacher finds the key to change
    const QString v = raw ? decodeSettingValue(*raw) : QString();
    return v.isEmpty() ? defaultValue : v;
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
    QString quoted = value.startsWith(u'@') ? QStringLiteral("\"@") : QStringLiteral("\"");
    for (QChar c : value) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

QString decodeSettingValue(const QString &raw)
{
    if (raw.size() < 2 || !raw.startsWith(u'"') || !raw.endsWith(u'"'))
        return raw;
    const QString inner = raw.mid(1, raw.size() - 2);
    QString value;
    for (int i = 0; i < inner.size(); ++i) {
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
void setWorksheetPassword(const QString &password) { store(WorksheetKey, password); }
void setUnlockPassword(const QString &password) { store(UnlockKey, password); }

QString parentMessageTemplate()
{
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

void setParentMessageTemplate(const QString &text)
{
    QString oneLine = text;
    oneLine.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    oneLine.remove(u'\r');
    oneLine.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    store(MessageTemplateKey, oneLine, MessagesSection);
}

void writeMissingPasswords()
{
    worksheetPassword();
    unlockPassword();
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
