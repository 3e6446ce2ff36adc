#pragma once
// One running program per user and data folder. The first start takes a lock
// file in the data folder before anything else and listens for later
// starts; a later start asks it to come to the front and ends.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace quorvane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDir);
    ~SingleInstance() override;

    // Takes the lock: Taken, HeldElsewhere when another program holds it, or
    // Impossible when no lock file can be made there at all (a data folder
    // that is missing and cannot be made, read-only, full …; see cause()).
    enum class Claim { Taken, HeldElsewhere, Impossible };
    Claim claim();
    // Why the lock could not be made (Impossible), in the teacher's words.
    QString cause() const { return cause_; }

    // What a later start hears back from the running program.
    enum class Answer { Shown, Locked, NoAnswer };
    // Asks the program that holds the lock to come to the front.
    Answer askRunningToShow(int timeoutMs = 5000) const;

    // Run in the first program when a later start asks; returns false when
    // it must not show itself (the screen is locked).
    std::function<bool()> onShowRequest;

    QString lockFilePath() const;
    QString serverName() const;

private:
    void answer();
    QString lockFailureCause() const;
    QString dataDir_;
    QString cause_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
};

// The message a later start shows when the running program did not answer.
QString alreadyRunningMessage();
// The message of a start that cannot make its lock file in `dataDir`.
QString lockImpossibleMessage(const QString &dataDir, const QString &cause);

// The start-up step before anything else: take the lock, or ask the running
// program to come to the front (saying so plainly if it does not answer),
// or say why the lock cannot be made at all.
// Returns the held instance, or nothing when this start must end.
std::unique_ptr<SingleInstance> Claim_Single_Instance(const QString &dataDir);

// What the running program does when asked: the toolbar and Calc (or the
// welcome window) to the front, unless the screen saver holds the screen.
bool Bring_Program_Forward();

}  // namespace quorvane
