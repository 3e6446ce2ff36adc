#pragma once

#include <QString>
#include <stdexcept>

namespace quorvane {

// The one error every spreadsheet operation raises. Its message is Chinese,
// names what failed and is meant to be shown to the teacher as it stands.
class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

}  // namespace quorvane
