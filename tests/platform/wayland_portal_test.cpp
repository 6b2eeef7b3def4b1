// The Wayland platform against a scripted desktop portal on a private session bus: what it
// asks, what it keeps, and what it tells the user when the portal says no. No compositor.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/fake/fake_platform.h"
#include "platform/wayland/wayland_platform.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"
#include "scoped_env.h"
#include "unit_helpers.h"

namespace vermandol::os {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One a(ua{sv}) entry of a Start answer.
struct StreamEntry {
  uint node = 0;
  QVariantMap properties;
};
// The structure calls give the parentheses of the signature. QtDBus also streams a default entry
// through this operator to work out the type's signature.
QDBusArgument& operator<<(QDBusArgument& argument, const StreamEntry& entry) {
  argument.beginStructure();
  argument << entry.node << entry.properties;
  argument.endStructure();
  return argument;
}
// Has to read the fields in the order in which the other operator writes them; registering the
// type with QtDBus needs both directions.
const QDBusArgument& operator>>(const QDBusArgument& argument, StreamEntry& entry) {
  argument.beginStructure();
  argument >> entry.node >> entry.properties;
  argument.endStructure();
  return argument;
}

}  // namespace
}  // namespace vermandol::os

// The macro specialises a template of Qt's, so it has to stand outside the namespaces and before
// the type is first put into a QVariant.
Q_DECLARE_METATYPE(vermandol::os::StreamEntry)
Q_DECLARE_METATYPE(QList<vermandol::os::StreamEntry>)

namespace vermandol::os {
namespace {

// The portal's screen-cast interface as a script: each request is answered at once, with
// `startResponse` for Start (after `startAnswerMs`, as a user would), and every call is
// recorded.
class ScriptedPortal : public QDBusVirtualObject {
 public:
  // False: every call fails as it does when no portal runs.
  bool present = true;
  // Bit flags for AvailableCursorModes. The platform asks for 4; without it, it reports that the
  // desktop gives no cursor position.
  uint cursorModes = 1 | 2 | 4;
  // At 3 the platform leaves persist_mode and restore_token out of SelectSources.
  uint version = 4;
  // 0 is success and brings the stream and the token; any other value goes out with an empty
  // result map.
  uint startResponse = 0;
  int startAnswerMs = 0;
  QString restoreTokenToGive = QStringLiteral("token-given");
  // The PipeWire remote: one end of a socket pair whose other end is already closed.
  bool closedRemote = true;

  // Member names in order of arrival, recorded even when `present` is false, so that tests can
  // wait for one call or compare the whole sequence.
  QStringList calls;
  QVariantMap selectOptions;
  QString startParent;

  explicit ScriptedPortal(QDBusConnection connection) : m_connection(std::move(connection)) {}
  ~ScriptedPortal() override {
    // Kept open until here, so that the platform's end of the socket sees no hang-up while the
    // test runs.
    if (m_openRemote >= 0) ::close(m_openRemote);
  }

  QString introspect(const QString&) const override { return {}; }

  // Receives the calls made on the portal's path and tells them apart by member name alone. True
  // means that a reply has been sent; after false QtDBus answers with an error itself.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    const QString member = message.member();
    calls << member;
    if (!present) {
      // An error reply rather than silence, so that the caller learns of it at once instead of
      // after a time-out.
      m_connection.send(
          message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                   QStringLiteral("no portal")));
      return true;
    }
    const QList<QVariant> args = message.arguments();
    if (member == QLatin1String("GetAll")) {
      QVariantMap properties;
      properties.insert(QStringLiteral("version"), version);
      properties.insert(QStringLiteral("AvailableCursorModes"), cursorModes);
      properties.insert(QStringLiteral("AvailableSourceTypes"), uint{1 | 2});
      Reply(message, {properties});
      return true;
    }
    if (member == QLatin1String("CreateSession")) {
      const auto options = qdbus_cast<QVariantMap>(args.value(0));
      // The path ends in the caller's own token. It is kept because CloseSession has to send its
      // signal from this same path.
      m_session = kPath + QStringLiteral("/session/test/") +
                  options.value(QStringLiteral("session_handle_token")).toString();
      QVariantMap results;
      results.insert(QStringLiteral("session_handle"), m_session);
      Answer(message, options, 0, results);
      return true;
    }
    if (member == QLatin1String("SelectSources")) {
      // The place of the options differs by method: first in CreateSession, second here after the
      // session, third in Start after the session and the parent window.
      selectOptions = qdbus_cast<QVariantMap>(args.value(1));
      Answer(message, selectOptions, 0, {});
      return true;
    }
    if (member == QLatin1String("Start")) {
      startParent = args.value(1).toString();
      QVariantMap results;
      if (startResponse == 0) {
        QVariantMap properties;
        properties.insert(QStringLiteral("source_type"), uint{1});
        results.insert(QStringLiteral("streams"),
                       QVariant::fromValue(QList<StreamEntry>{{42, properties}}));
        results.insert(QStringLiteral("restore_token"), restoreTokenToGive);
      }
      Answer(message, qdbus_cast<QVariantMap>(args.value(2)), startResponse, results,
             startAnswerMs);
      return true;
    }
    if (member == QLatin1String("OpenPipeWireRemote")) {
      // The platform gets pair[0]. With pair[1] closed the connection is dead from the start,
      // which plays an unreachable PipeWire; with pair[1] held open the remote is merely silent,
      // and the session lasts until CloseSession.
      int pair[2];
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
      if (closedRemote)
        ::close(pair[1]);
      else
        m_openRemote = pair[1];
      // QDBusUnixFileDescriptor holds a duplicate, so the original can be closed right after the
      // reply.
      Reply(message, {QVariant::fromValue(QDBusUnixFileDescriptor(pair[0]))});
      ::close(pair[0]);
      return true;
    }
    return false;
  }

  // Ends the session as the desktop does when the user stops the sharing.
  void CloseSession() {
    // Needs a CreateSession call first, which sets the path.
    m_connection.send(QDBusMessage::createSignal(
        m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed")));
  }

 private:
  void Reply(const QDBusMessage& message, const QList<QVariant>& arguments) {
    m_connection.send(message.createReply(arguments));
  }

  // The request's object path in the reply, then its Response signal on that path.
  void Answer(const QDBusMessage& message, const QVariantMap& options, uint response,
              const QVariantMap& results, int afterMs = 0) {
    // The request path is built from the caller's unique bus name, without its colon and with
    // underscores for dots: ":1.5" with handle token "t" gives ".../request/1_5/t". A client can
    // therefore work it out and subscribe before it calls.
    QString sender = message.service().mid(1);
    sender.replace('.', '_');
    const QString request = kPath + QStringLiteral("/request/") + sender + '/' +
                            options.value(QStringLiteral("handle_token")).toString();
    // Sent before the signal, so that the caller knows the request's path by the time the response
    // arrives.
    Reply(message, {QVariant::fromValue(QDBusObjectPath(request))});
    QDBusMessage signal = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << results;
    if (afterMs == 0) {
      m_connection.send(signal);
      return;
    }
    // Captures copies and not `this`, so a late answer cannot touch a portal that is already gone.
    // It fires only while the test processes events.
    QTimer::singleShot(afterMs, [connection = m_connection, signal] { connection.send(signal); });
  }

  QDBusConnection m_connection;
  QString m_session;
  int m_openRemote = -1;
};

// A session bus of the test program's own for all its tests, and the application object
// QtDBus needs; the platform under test talks on the process's session bus.
class PrivateBus : public testing::Environment {
 public:
  // Empty means that there is no usable bus; the fixture's SetUp then skips or fails the test.
  static inline QString address;
  // The portal's own connection, holding the portal's name for every test.
  static inline QDBusConnection* portalConnection = nullptr;

  void SetUp() override {
    m_daemon.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
         QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:tmpdir=/tmp")});
    // Started is not enough: the address read next exists only once the daemon has printed it.
    if (!m_daemon.waitForStarted(10000) || !m_daemon.waitForReadyRead(10000)) return;
    address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // Has to be set before anything asks Qt for the session bus, since Qt connects to it once per
    // process and keeps that connection.
    m_busAddress.Set(address.toUtf8().constData());
    qDBusRegisterMetaType<StreamEntry>();
    qDBusRegisterMetaType<QList<StreamEntry>>();
    // A named connection apart from the session bus one, so that portal and platform are two
    // clients and their calls really cross the bus.
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("portal")));
    // Without the portal's name no call would reach the script and the tests would run into their
    // time-outs, so this counts as having no bus.
    if (!m_connection->registerService(kService)) address.clear();
    portalConnection = m_connection.get();
  }

  void TearDown() override {
    // The portal leaves the bus before the daemon is killed, so its connection is not cut from the
    // other side.
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
  }

 private:
  QProcess m_daemon;
  std::unique_ptr<QDBusConnection> m_connection;
  test::ScopedEnv m_busAddress{"DBUS_SESSION_BUS_ADDRESS"};
};

class WaylandPortalTest : public testing::Test {
 protected:
  // The tests that loop over cases also call this by hand, after TearDown. Portal and platform are
  // then new, but the state folder stays, so a token kept in one case is still there in the next.
  void SetUp() override {
    if (PrivateBus::address.isEmpty()) SKIP_OR_FAIL_UNDER_CI("dbus-daemon is not available");
    ASSERT_TRUE(m_state.isValid());
    m_stateHome.Set(m_state.path().toUtf8().constData());
    portal = std::make_unique<ScriptedPortal>(*PrivateBus::portalConnection);
    ASSERT_TRUE(PrivateBus::portalConnection->registerVirtualObject(kPath, portal.get()));
  }

  void TearDown() override {
    // The platform goes first, while the portal can still answer. The portal is unregistered
    // before it is deleted, because the connection holds only a plain pointer to it.
    platform.reset();
    if (portal != nullptr) PrivateBus::portalConnection->unregisterObject(kPath);
    portal.reset();
  }

  // `pickWorks`: whether the compositor serves a pick without the window.
  void CreatePlatform(bool pickWorks = false) {
    auto x11 = std::make_unique<FakePlatform>();
    // Borrowed: ownership moves on in the next line, so the pointer is of use only as long as
    // `platform` lives.
    window = x11.get();
    platform = CreateWaylandPlatform(std::move(x11), [pickWorks] { return pickWorks; });
  }

  std::filesystem::path TokenFile() const {
    return std::filesystem::path(m_state.path().toStdString()) / "vermandol/screen-cast-token";
  }

  // Runs ticks until one reports a failure, which it returns (as UTF-8); empty on time-out.
  std::string AwaitReportedFailure() {
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
      try {
        // CursorPos is the call that throws. Its message is in Cp1252 and is converted so that it
        // can be compared with this file's UTF-8 texts.
        platform->CursorPos();
      } catch (const EWin32Error& error) {
        return Cp1252ToUtf8(error.Message());
      }
      // The scripted portal lives in this same thread: its calls are handled and its delayed
      // answers sent only while events are processed here.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return {};
  }

  void AwaitCall(const QString& member) {
    const QDeadlineTimer deadline(15000);
    while (!portal->calls.contains(member) && !deadline.hasExpired()) {
      // Drives the platform as a tick does, but through the call that answers with a bool.
      platform->GetCursorPos(m_ignored);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(portal->calls.contains(member))
        << "calls: " << portal->calls.join(' ').toStdString();
  }

  // After the one report: sampling stays off, quietly, and the window's side still works.
  void ExpectQuietWithoutSampling() {
    // The failure was thrown once already; thrown again, it would come back at each tick.
    EXPECT_NO_THROW(platform->CursorPos());
    Point p;
    EXPECT_FALSE(platform->GetCursorPos(p));
    EXPECT_EQ(platform->ReadScreenPixel(0, 0), CLR_INVALID);
    EXPECT_EQ(platform->PrimaryMonitor(), window->PrimaryMonitor());
    EXPECT_EQ(platform->UnavailableReason(), "");
  }

  std::unique_ptr<ScriptedPortal> portal;
  std::unique_ptr<Platform> platform;
  FakePlatform* window = nullptr;

 private:
  QTemporaryDir m_state;
  test::ScopedEnv m_stateHome{"XDG_STATE_HOME"};
  Point m_ignored;
};

TEST_F(WaylandPortalTest, FirstRunAsksForOneMonitorWithTheCursorAndKeepsThePermission) {
  CreatePlatform();
  AwaitCall(QStringLiteral("OpenPipeWireRemote"));
  // Comparing the whole list also shows that no step is repeated.
  EXPECT_EQ(portal->calls, (QStringList{"GetAll", "CreateSession", "SelectSources", "Start",
                                        "OpenPipeWireRemote"}));
  const QVariantMap& options = portal->selectOptions;
  // In the portal's terms these are: a monitor as source, the cursor as metadata beside the image,
  // and a permission kept until it is revoked.
  EXPECT_EQ(options.value("types").toUInt(), 1u);
  EXPECT_EQ(options.value("cursor_mode").toUInt(), 4u);
  EXPECT_EQ(options.value("persist_mode").toUInt(), 2u);
  EXPECT_FALSE(options.value("multiple").toBool());
  EXPECT_FALSE(options.contains("restore_token"));
  EXPECT_EQ(portal->startParent, "");

  // Read without further waiting, so the token has to be stored by the time the remote is asked
  // for.
  std::ifstream token(TokenFile());
  std::string kept;
  std::getline(token, kept);
  EXPECT_EQ(kept, "token-given");
  struct stat info {};
  ASSERT_EQ(::stat(TokenFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The moves at start that X11 allows are no part of Wayland.
  platform->SetCursorPos(10, 10);
  EXPECT_TRUE(window->cursorMoves.empty());
}

TEST_F(WaylandPortalTest, ALaterRunHandsTheKeptTokenBack) {
  std::filesystem::create_directories(TokenFile().parent_path());
  // The line end belongs to the file, not to the token, and must not be handed back.
  std::ofstream(TokenFile()) << "token-kept\n";
  CreatePlatform();
  AwaitCall(QStringLiteral("Start"));
  EXPECT_EQ(portal->selectOptions.value("restore_token").toString(), "token-kept");
}

TEST_F(WaylandPortalTest, APortalTooOldToKeepPermissionsIsAskedWithoutThem) {
  std::filesystem::create_directories(TokenFile().parent_path());
  // With a token in place, its absence from the options below can only come from the version.
  std::ofstream(TokenFile()) << "token-kept\n";
  portal->version = 3;
  CreatePlatform();
  AwaitCall(QStringLiteral("Start"));
  EXPECT_FALSE(portal->selectOptions.contains("persist_mode"));
  EXPECT_FALSE(portal->selectOptions.contains("restore_token"));
}

TEST_F(WaylandPortalTest, FailuresAreToldOnceWithWhatToDo) {
  struct Case {
    const char* name;
    // Runs between SetUp and CreatePlatform, so the platform meets the change from its first call
    // on.
    std::function<void()> arrange;
    const char* said;  // a part of the message
  };
  // The last case arranges nothing, because the default `closedRemote` already gives a dead
  // socket.
  const Case cases[] = {
      {"no portal", [this] { portal->present = false; }, "xdg-desktop-portal"},
      {"no cursor position (wlroots)", [this] { portal->cursorModes = 1 | 2; },
       "ne donne pas la position de la souris"},
      {"sharing refused",
       [this] {
         // The same response as in the case below; only the 900 ms make it pass for a person's
         // refusal and change the message.
         portal->startResponse = 1;
         portal->startAnswerMs = 900;
       },
       "Le partage de l'écran a été refusé"},
      // Sooner than anyone answers: the portal's dialog never came (it failed to load).
      {"refused at once", [this] { portal->startResponse = 1; }, "sans votre réponse"},
      {"ended otherwise", [this] { portal->startResponse = 2; }, "sans votre réponse"},
      {"PipeWire unreachable", [] {}, "PipeWire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange();
    CreatePlatform();
    const std::string message = AwaitReportedFailure();
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    ExpectQuietWithoutSampling();
  }
}

TEST_F(WaylandPortalTest, ACompositorWithOverlaysAddsThatAPickWorksWithoutTheWindow) {
  const char* const hint = "« vermandol --pick » choisit toutefois une couleur sans la fenêtre";
  for (const bool pickWorks : {false, true}) {
    SCOPED_TRACE(pickWorks);
    TearDown();
    SetUp();
    portal->cursorModes = 1 | 2;
    CreatePlatform(pickWorks);
    const std::string message = AwaitReportedFailure();
    EXPECT_NE(message.find("ne donne pas la position de la souris"), std::string::npos) << message;
    // Checked both ways: a hint shown where no pick works fails too.
    EXPECT_EQ(message.find(hint) != std::string::npos, pickWorks) << message;
  }
}

TEST_F(WaylandPortalTest, TheUserStoppingTheSharingIsTold) {
  // With the default dead socket the PipeWire failure could be told before the user's stop.
  portal->closedRemote = false;
  CreatePlatform();
  AwaitCall(QStringLiteral("OpenPipeWireRemote"));
  portal->CloseSession();
  const std::string message = AwaitReportedFailure();
  EXPECT_NE(message.find("arrêté"), std::string::npos) << message;
  ExpectQuietWithoutSampling();
}

}  // namespace
}  // namespace vermandol::os

// The application object has to exist before RUN_ALL_TESTS, which runs the environment's SetUp
// with its process and bus connections. GoogleTest owns the environment and deletes it.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  testing::AddGlobalTestEnvironment(new vermandol::os::PrivateBus);
  return RUN_ALL_TESTS();
}
