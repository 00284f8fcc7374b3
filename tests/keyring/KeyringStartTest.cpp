// Start-up against a secret store on a private session bus: which password
// opens the roster file, how long the program waits and what the user is
// told when the store refuses or stays silent. The fake store
// (tests/support/fake-secret-service.py) runs on a bus of the test's own,
// so the user's real keyring is never reached.

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "keyring/DatabasePassword.h"
#include "keyring/SecretServiceLookup.h"
#include "keyring/SecretText.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PrivateSecretStore.h"
#include "tests/support/ReadPassword.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kStoredPassword = QStringLiteral("stored-secret.9");
const Person kZhang{QStringLiteral("张三"), kStaffPost, kMan};

const QString kRefusedMessage = QStringLiteral("无法从密钥环读取数据库密码，载入人员表失败！");
const QString kSilentMessage = QStringLiteral("密钥环没有应答，载入人员表失败！");

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool allZero(const void* data, qsizetype bytes)
{
    const auto* p = static_cast<const unsigned char*>(data);
    return std::all_of(p, p + bytes, [](unsigned char c) { return c == 0; });
}

// Presses 取消 on the wait box the start-up shows, as soon as it is up,
// once `look` has seen the box.
class WaitBoxCanceller {
public:
    explicit WaitBoxCanceller(std::function<void(QProgressDialog*)> look) : look_(std::move(look))
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(top);
                if (!box || !box->isVisible())
                    continue;
                look_(box);
                if (auto* cancel = box->findChild<QAbstractButton*>()) {
                    QCOMPARE(cancel->text(), QStringLiteral("取消"));
                    timer_.stop();
                    cancel->click();
                }
            }
        });
        timer_.start(50);
    }
    void stop() { timer_.stop(); }

private:
    std::function<void(QProgressDialog*)> look_;
    QTimer timer_;
};

} // namespace

class KeyringStartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpWithTheSecretStore_data();
    void startUpWithTheSecretStore();
    void cancellingTheWaitEndsTheStartQuietly();
    void promptUpBeforeTheWaitIsShownAsSuch();
    void unlockPromptThatOutlivesItsBoundIsDismissed();
    void unlockPromptLeftByAFailedRequestIsDismissed_data();
    void unlockPromptLeftByAFailedRequestIsDismissed();
    void policyOfTheStoresAnswers_data();
    void policyOfTheStoresAnswers();

    void passwordToolStoresWhatTheStartReads();

    void keyingWipesThePassword_data();
    void keyingWipesThePassword();
    void takingBytesZeroesThem();

private:
    std::unique_ptr<PrivateSessionBus> bus_;
};

void KeyringStartTest::initTestCase()
{
    bus_ = std::make_unique<PrivateSessionBus>();
    QVERIFY2(!bus_->address().isEmpty(), qPrintable(bus_->error()));
    bus_->useForThisProcess();
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void KeyringStartTest::init()
{
    useTestSeams();
    // The look-up itself is under test: nothing injected.
    DatabasePassword::setForTests(std::nullopt);
}

void KeyringStartTest::cleanup()
{
    resetTestSeams();
}

void KeyringStartTest::startUpWithTheSecretStore_data()
{
    QTest::addColumn<QString>("behaviour"); // empty: no secret store on the bus
    QTest::addColumn<QString>("fileKey");
    QTest::addColumn<QString>("message"); // empty: the window opens
    QTest::addColumn<QStringList>("calls");

    const QString stored = kStoredPassword;
    const QString fallback = DatabasePassword::defaultPassword();
    const QStringList read{"OpenSession", "SearchItems", "GetSecret", "Close"};
    const QStringList unlocked{"OpenSession", "SearchItems", "Unlock", "Prompt", "Completed", "GetSecret", "Close"};

    QTest::newRow("stored") << "stored" << stored << QString() << read;
    QTest::newRow("unlock prompt answered after 5 s") << "unlock-5s" << stored << QString() << unlocked;
    QTest::newRow("store answers after 5 s") << "slow-reply" << stored << QString() << read;
    QTest::newRow("nothing stored: default") << "empty" << fallback << QString()
                                             << QStringList{"OpenSession", "SearchItems", "Close"};
    QTest::newRow("no secret store: default") << QString() << fallback << QString() << QStringList();
    QTest::newRow("unlock prompt dismissed") << "dismiss" << stored << kRefusedMessage
                                             << QStringList{"OpenSession", "SearchItems", "Unlock", "Prompt",
                                                            "Completed", "Close"};
    QTest::newRow("reading refused") << "denied" << stored << kRefusedMessage << read;
    QTest::newRow("store never answers") << "never" << stored << kSilentMessage << QStringList{"OpenSession"};
}

void KeyringStartTest::startUpWithTheSecretStore()
{
    QFETCH(QString, behaviour);
    QFETCH(QString, fileKey);
    QFETCH(QString, message);
    QFETCH(QStringList, calls);

    RosterFile file({kZhang}, fileKey);
    const QByteArray before = fileHash(file.path());
    std::unique_ptr<FakeSecretService> store;
    if (!behaviour.isEmpty()) {
        store = std::make_unique<FakeSecretService>(*bus_, behaviour, kStoredPassword);
        QVERIFY2(store->isReady(), qPrintable(store->error()));
    }

    ScriptedMessages messages;
    QElapsedTimer clock;
    clock.start();
    MainWindow w;
    const bool opened = prepareMainWindow(w, file.path());
    const qint64 waited = clock.elapsed();

    if (message.isEmpty()) {
        QVERIFY(opened);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(w.rosterCount(), 1);
    } else {
        QVERIFY(!opened);
        QCOMPARE(messages.shown, QList<ShownMessage>({{message, kButtonsOk, kDefaultCaption}}));
        // Nothing else was tried on the file: not the default, not anything.
        QVERIFY(!w.数据库连接.isOpen());
        QCOMPARE(fileHash(file.path()), before);
    }
    QCOMPARE(file.rows(), QList<Person>{kZhang});
    // The wait box is gone with the wait.
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog*>(top) || !top->isVisible());
    if (store) {
        // The fake may log the session's Close after the program has moved on.
        QStringList seen = store->calls();
        QTRY_VERIFY_WITH_TIMEOUT((seen = store->calls()).size() >= calls.size(), 10000);
        QCOMPARE(seen, calls);
    }
    if (behaviour == QLatin1String("never")) {
        // Bounded: the program gave up at its bound, not at once and not
        // much later (Qt's coarse timers may fire up to 5 % early).
        QVERIFY2(waited >= DatabasePassword::kAnswerBoundMs * 95 / 100, qPrintable(QString::number(waited)));
        QVERIFY2(waited < DatabasePassword::kAnswerBoundMs + 10000, qPrintable(QString::number(waited)));
    }
}

// The box that shows while the store keeps the program waiting lets the
// user stop the wait: the unlock prompt is dismissed, nothing is said and
// the file is not opened.
void KeyringStartTest::cancellingTheWaitEndsTheStartQuietly()
{
    RosterFile file({kZhang}, kStoredPassword);
    FakeSecretService store(*bus_, QStringLiteral("prompt-never"), kStoredPassword);
    QVERIFY2(store.isReady(), qPrintable(store.error()));

    bool sawUnlockText = false;
    WaitBoxCanceller presser([&](QProgressDialog* box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("等待密钥环"));
        sawUnlockText = box->labelText().contains(QStringLiteral("解锁"));
    });

    ScriptedMessages messages;
    MainWindow w;
    QVERIFY(!prepareMainWindow(w, file.path()));
    presser.stop();
    QVERIFY(sawUnlockText);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!w.数据库连接.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(store.calls().contains(QStringLiteral("Dismiss")), 10000);
    QVERIFY(!store.calls().contains(QStringLiteral("GetSecret")));
}

// The look-up runs ahead of the window on a thread of its own, so the
// store's prompt may be up before the start-up begins to wait for it: the
// wait box must still say that the keyring wants unlocking, and its 取消
// still stops the start.
void KeyringStartTest::promptUpBeforeTheWaitIsShownAsSuch()
{
    RosterFile file({kZhang}, kStoredPassword);
    FakeSecretService store(*bus_, QStringLiteral("prompt-never"), kStoredPassword);
    QVERIFY2(store.isReady(), qPrintable(store.error()));

    const std::unique_ptr<EarlyRosterOpen> opening = ProgramStart::startRosterOpen(file.path());
    QTRY_VERIFY_WITH_TIMEOUT(store.calls().contains(QStringLiteral("Prompt")), 10000);
    // Known on the look-up's thread before this thread begins to wait.
    QTRY_VERIFY_WITH_TIMEOUT(opening->isPrompting(), 10000);

    QString shownText;
    WaitBoxCanceller presser([&](QProgressDialog* box) { shownText = box->labelText(); });
    const EarlyRosterOpen::Result result = opening->finish();
    presser.stop();
    QCOMPARE(shownText, QStringLiteral("请在密钥环的对话框中解锁，正在等待……"));
    QCOMPARE(result.password, DatabasePassword::Outcome::Cancelled);
    QVERIFY(!result.connection.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(store.calls().contains(QStringLiteral("Dismiss")), 10000);
}

// An unlock prompt nobody answers is dismissed when its bound runs out
// (shortened here; the program's own is kUnlockPromptBoundMs).
void KeyringStartTest::unlockPromptThatOutlivesItsBoundIsDismissed()
{
    FakeSecretService store(*bus_, QStringLiteral("prompt-never"), kStoredPassword);
    QVERIFY2(store.isReady(), qPrintable(store.error()));
    SecretServiceLookup lookup(QDBusConnection::sessionBus(), DatabasePassword::storedAttributes(), {15000, 1000});
    QSignalSpy prompted(&lookup, &SecretServiceLookup::promptShown);
    QSignalSpy finished(&lookup, &SecretServiceLookup::finished);
    lookup.start();
    QVERIFY(finished.wait(15000));
    QCOMPARE(prompted.size(), 1);
    QCOMPARE(lookup.result(), SecretServiceLookup::Result::NotAnswering);
    QVERIFY(lookup.takeSecret().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(store.calls().contains(QStringLiteral("Dismiss")), 10000);
}

// The request that puts the unlock prompt up fails (no answer within the
// bound, shortened here, or an error): the look-up ends, and the prompt it
// leaves on the desktop is dismissed, not left for the user to answer in vain.
void KeyringStartTest::unlockPromptLeftByAFailedRequestIsDismissed_data()
{
    using Result = SecretServiceLookup::Result;
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<Result>("result");
    QTest::newRow("prompt request unanswered") << "prompt-silent" << Result::NotAnswering;
    QTest::newRow("prompt request refused") << "prompt-failed" << Result::Refused;
}

void KeyringStartTest::unlockPromptLeftByAFailedRequestIsDismissed()
{
    QFETCH(QString, behaviour);
    QFETCH(SecretServiceLookup::Result, result);
    FakeSecretService store(*bus_, behaviour, kStoredPassword);
    QVERIFY2(store.isReady(), qPrintable(store.error()));
    SecretServiceLookup lookup(QDBusConnection::sessionBus(), DatabasePassword::storedAttributes(), {2000, 60000});
    QSignalSpy finished(&lookup, &SecretServiceLookup::finished);
    lookup.start();
    QVERIFY(finished.wait(15000));
    QCOMPARE(lookup.result(), result);
    QVERIFY(lookup.takeSecret().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(store.calls().contains(QStringLiteral("Close")), 10000);
    const QStringList calls = store.calls();
    QCOMPARE(calls.mid(0, 5), (QStringList{"OpenSession", "SearchItems", "Unlock", "Prompt", "Dismiss"}));
    QVERIFY(!calls.contains(QStringLiteral("GetSecret")));
}

void KeyringStartTest::policyOfTheStoresAnswers_data()
{
    using Result = SecretServiceLookup::Result;
    using DatabasePassword::Outcome;
    QTest::addColumn<Result>("result");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("found") << Result::Found << Outcome::Stored << QString();
    QTest::newRow("nothing stored") << Result::NothingStored << Outcome::Default << QString();
    QTest::newRow("no store") << Result::NoStore << Outcome::Default << QString();
    QTest::newRow("refused") << Result::Refused << Outcome::Refused << kRefusedMessage;
    QTest::newRow("not answering") << Result::NotAnswering << Outcome::NotAnswering << kSilentMessage;
    QTest::newRow("cancelled") << Result::Cancelled << Outcome::Cancelled << QString();
}

void KeyringStartTest::policyOfTheStoresAnswers()
{
    QFETCH(SecretServiceLookup::Result, result);
    QFETCH(DatabasePassword::Outcome, outcome);
    QFETCH(QString, message);
    QCOMPARE(DatabasePassword::outcomeOf(result), outcome);
    QCOMPARE(DatabasePassword::failureMessage(outcome), message);
}

// The password tool writes where the start-up looks, and removing the
// password brings the default back.
void KeyringStartTest::passwordToolStoresWhatTheStartReads()
{
    FakeSecretService store(*bus_, QStringLiteral("writable"), QString());
    QVERIFY2(store.isReady(), qPrintable(store.error()));
    const auto runTool = [this](const QByteArray& input) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_->address());
        tool.setProcessEnvironment(env);
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/set-database-password"), QStringList());
        tool.write(input);
        tool.closeWriteChannel();
        const bool ended = tool.waitForFinished(60000);
        if (!ended || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            qWarning("%s", tool.readAllStandardError().constData());
        return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    };

    QVERIFY(runTool(QStringLiteral("neues 密码 1\n").toUtf8()));
    DatabasePassword::Lookup lookup = readPassword();
    QCOMPARE(lookup.outcome, DatabasePassword::Outcome::Stored);
    QCOMPARE(lookup.password.view(), QStringLiteral("neues 密码 1"));

    // Input that ends before any line (Ctrl+D, an empty pipe) asks for
    // nothing: the tool fails and the stored password stays.
    QVERIFY(!runTool(QByteArray()));
    lookup = readPassword();
    QCOMPARE(lookup.outcome, DatabasePassword::Outcome::Stored);
    QCOMPARE(lookup.password.view(), QStringLiteral("neues 密码 1"));
    QVERIFY(!store.calls().contains(QStringLiteral("Delete")));

    QVERIFY(runTool("\n"));
    lookup = readPassword();
    QCOMPARE(lookup.outcome, DatabasePassword::Outcome::Default);
    QCOMPARE(lookup.password.view(), DatabasePassword::defaultPassword());
    QVERIFY(store.calls().contains(QStringLiteral("CreateItem")));
    QVERIFY(store.calls().contains(QStringLiteral("Delete")));
}

// The buffer handed to the store is zeroed once the file is keyed, whether
// the key fitted or not.
void KeyringStartTest::keyingWipesThePassword_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right password") << kTestPassword << true;
    QTest::newRow("wrong password") << QStringLiteral("not-the-key") << false;
}

void KeyringStartTest::keyingWipesThePassword()
{
    QFETCH(QString, given);
    QFETCH(bool, opens);
    RosterFile file({kZhang});
    SecretText password = SecretText::copyOf(given);
    const QChar* buffer = password.data();
    const qsizetype bytes = password.size() * qsizetype(sizeof(QChar));
    QCOMPARE(EarlyRosterOpen::openKeyed(file.path(), password).isOpen(), opens);
    QVERIFY(password.isEmpty());
    QCOMPARE(password.data(), buffer);
    QVERIFY(allZero(buffer, bytes));
}

void KeyringStartTest::takingBytesZeroesThem()
{
    QByteArray bytes = QStringLiteral("密码-secret").toUtf8();
    const char* buffer = bytes.constData();
    const SecretText secret = SecretText::takeUtf8(bytes);
    QCOMPARE(secret.view(), QStringLiteral("密码-secret"));
    QCOMPARE(bytes.constData(), buffer);
    QVERIFY(allZero(buffer, bytes.size()));
}

QTEST_MAIN(KeyringStartTest)
#include "KeyringStartTest.moc"
