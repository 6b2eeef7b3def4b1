/*
 * Carries one screen-cast session through the portal as a chain of D-Bus calls. Start reads the
 * portal's properties, then CreateSession, SelectSources and Start go out through Request, and
 * OnResponse uses m_step to send the next one as each answer arrives. OpenPipeWireRemote ends the
 * chain by handing the descriptor to onStarted. m_step also lets late replies be told from awaited
 * ones, and Fail moves it to Done, where it stays.
 */
#include "platform/wayland/screen_cast_portal.h"

#include <fcntl.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <utility>

namespace vermandol::os {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// Values of the portal's enumerations.
constexpr std::uint32_t kSourceMonitor = 1;
constexpr std::uint32_t kCursorMetadata = 4;
constexpr std::uint32_t kPersistUntilRevoked = 2;
// Responses: 0 success, 1 cancelled by the user, 2 other.
constexpr std::uint32_t kResponseCancelled = 1;
// The version that keeps permissions (persist_mode and restore_token).
constexpr std::uint32_t kPersistVersion = 4;
// No one answers a dialog sooner than this after it was asked for: a refusal that comes
// quicker ended without one (a portal whose dialog failed to load answers so at once).
constexpr qint64 kQuickestAnswerMs = 700;

QDBusMessage PortalCall(const QString& interface, const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, interface, method);
}

// A struct of two integers in a variant, as the portal gives positions and sizes.
bool ReadPair(const QVariant& value, int& first, int& second) {
  // Qt leaves a struct inside a variant undecoded, as a QDBusArgument. A property the portal left
  // out is an invalid variant and stops here, so the caller's default stays.
  if (!value.canConvert<QDBusArgument>()) return false;
  const auto argument = value.value<QDBusArgument>();
  argument.beginStructure();
  argument >> first >> second;
  argument.endStructure();
  return true;
}

// The first stream of a Start answer, type a(ua{sv}).
bool FirstStream(const QVariant& value, ScreenCastPortal::Stream& stream) {
  if (!value.canConvert<QDBusArgument>()) return false;
  const auto argument = value.value<QDBusArgument>();
  bool found = false;
  argument.beginArray();
  while (!argument.atEnd()) {
    std::uint32_t node = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node >> properties;
    argument.endStructure();
    // Later streams are still read in full before being dropped, because the argument is a cursor
    // that must pass each struct to reach the end of the array.
    if (found) continue;
    found = true;
    stream.node = node;
    int a = 0, b = 0;
    if (ReadPair(properties.value(QStringLiteral("position")), a, b)) stream.position = {a, b};
    if (ReadPair(properties.value(QStringLiteral("size")), a, b)) stream.size = {a, b};
  }
  argument.endArray();
  return found;
}

// Sends a call without blocking and passes its reply to the handler. Error replies arrive the same
// way, so handlers test the message type first. The watcher is a child of the owner and the owner
// is the connection's context, so a handler that captured `this` cannot run once the portal object
// is gone.
template <class Handler>
void WhenAnswered(QObject* owner, const QDBusMessage& call, Handler handler) {
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), owner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                   [handler](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     handler(finished->reply());
                   });
}

}  // namespace

ScreenCastPortal::ScreenCastPortal(QObject* parent) : QObject(parent) {}

ScreenCastPortal::~ScreenCastPortal() {
  // The portal also ends the session when we leave the bus; saying so is quicker.
  if (!m_session.isEmpty()) {
    QDBusMessage close =
        QDBusMessage::createMethodCall(kService, m_session, kSession, QStringLiteral("Close"));
    // A portal that is no longer running must not be launched just to be told of a close.
    close.setAutoStartService(false);
    QDBusConnection::sessionBus().send(close);
  }
}

void ScreenCastPortal::Start(const QString& restoreToken, std::function<QString()> parentWindow) {
  // One run per object: no step leads back to Idle, so another attempt needs a new object.
  if (m_step != Step::Idle) return;
  m_restoreToken = restoreToken;
  m_parentWindow = std::move(parentWindow);
  if (!QDBusConnection::sessionBus().isConnected()) {
    Fail(Failure::NoPortal, QStringLiteral("no session bus"));
    return;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
  get << kScreenCast;
  // Set before the reply comes, so that a second Start in the meantime is ignored.
  m_step = Step::CreateSession;
  WhenAnswered(this, get, [this](const QDBusMessage& reply) { OnProperties(reply); });
}

void ScreenCastPortal::OnProperties(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    Fail(Failure::NoPortal, reply.errorMessage());
    return;
  }
  const auto properties =
      qdbus_cast<QVariantMap>(reply.arguments().constFirst().value<QDBusArgument>());
  // A missing property reads as 0: no version then means no kept permission, and no source types
  // means failure just below. The other two are bit masks: cursor modes 7 contain 4 and pass,
  // while 3 does not.
  m_version = properties.value(QStringLiteral("version")).toUInt();
  const std::uint32_t cursorModes =
      properties.value(QStringLiteral("AvailableCursorModes")).toUInt();
  const std::uint32_t sourceTypes =
      properties.value(QStringLiteral("AvailableSourceTypes")).toUInt();
  if ((sourceTypes & kSourceMonitor) == 0) {
    Fail(Failure::NoPortal, QStringLiteral("no monitor source"));
    return;
  }
  if ((cursorModes & kCursorMetadata) == 0) {
    Fail(Failure::NoCursorMetadata, {});
    return;
  }
  QVariantMap options;
  options.insert(QStringLiteral("session_handle_token"), QStringLiteral("vermandol_session"));
  Request(Step::CreateSession, QStringLiteral("CreateSession"), {}, options);
}

void ScreenCastPortal::Request(Step step, const QString& method, QList<QVariant> arguments,
                               QVariantMap options) {
  // The answer comes as a Response signal on a request object whose path we can tell in
  // advance: listen before asking, so a quick answer cannot be missed.
  const QString token = QStringLiteral("vermandol%1").arg(++m_tokenCounter);
  // The portal builds the request path from the caller's bus name without its colon and with dots
  // as underscores: ":1.42" and the first token give ".../request/1_42/vermandol1". The counter
  // gives each request its own path.
  QString sender = QDBusConnection::sessionBus().baseService().mid(1);
  sender.replace('.', '_');
  ListenForResponse(kPath + QStringLiteral("/request/") + sender + '/' + token);
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);
  QDBusMessage call = PortalCall(kScreenCast, method);
  call.setArguments(arguments);
  m_step = step;
  WhenAnswered(this, call, [this, step](const QDBusMessage& reply) {
    // The Response signal may overtake this reply, and the next request is then already under way.
    // Going on would replace its subscription with the old path, and its answer would be lost.
    if (m_step != step) return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      Fail(Failure::Failed, reply.errorMessage());
      return;
    }
    // Older portals choose the path themselves.
    const QString path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!path.isEmpty() && path != m_requestPath) ListenForResponse(path);
  });
}

void ScreenCastPortal::ListenForResponse(const QString& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // One request is awaited at a time, so the former subscription is dropped before the path is
  // replaced.
  if (!m_requestPath.isEmpty())
    bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                   SLOT(OnResponse(QDBusMessage)));
  m_requestPath = path;
  bus.connect(kService, path, kRequest, QStringLiteral("Response"), this,
              SLOT(OnResponse(QDBusMessage)));
}

void ScreenCastPortal::OnResponse(const QDBusMessage& message) {
  if (message.path() != m_requestPath || message.arguments().size() < 2) return;
  const std::uint32_t response = message.arguments().at(0).toUInt();
  const auto results = qdbus_cast<QVariantMap>(message.arguments().at(1));
  if (response != 0) {
    // At Start, response 2 gives NoDialog, and so does response 1 after 300 ms; response 1 after
    // 3000 ms gives Refused. In the earlier steps the time does not count: 1 is Refused and 2 is
    // Failed.
    Failure failure = response == kResponseCancelled ? Failure::Refused : Failure::Failed;
    // Only Start shows a dialog; "ended in some other way" there means without it.
    if (m_step == Step::Start &&
        (response != kResponseCancelled || m_startAsked.elapsed() < kQuickestAnswerMs))
      failure = Failure::NoDialog;
    Fail(failure, QStringLiteral("response %1").arg(response));
    return;
  }
  switch (m_step) {
    case Step::CreateSession: {
      m_session = results.value(QStringLiteral("session_handle")).toString();
      if (m_session.isEmpty()) {
        Fail(Failure::Failed, QStringLiteral("no session"));
        return;
      }
      // From here on the session can end at any step, so its Closed signal is watched before
      // anything else is asked of it.
      QDBusConnection::sessionBus().connect(kService, m_session, kSession, QStringLiteral("Closed"),
                                            this, SLOT(OnSessionClosed(QDBusMessage)));
      QVariantMap options;
      // The portal expects these options as unsigned 32-bit integers, the type the constants keep
      // inside the variant.
      options.insert(QStringLiteral("types"), QVariant::fromValue(kSourceMonitor));
      options.insert(QStringLiteral("multiple"), false);
      options.insert(QStringLiteral("cursor_mode"), QVariant::fromValue(kCursorMetadata));
      if (m_version >= kPersistVersion) {
        options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(kPersistUntilRevoked));
        if (!m_restoreToken.isEmpty())
          options.insert(QStringLiteral("restore_token"), m_restoreToken);
      }
      Request(Step::SelectSources, QStringLiteral("SelectSources"),
              {QVariant::fromValue(QDBusObjectPath(m_session))}, options);
      return;
    }
    case Step::SelectSources: {
      const QString parent = m_parentWindow ? m_parentWindow() : QString();
      // Started before the call is sent, since OnResponse measures the answer's delay from here.
      m_startAsked.start();
      Request(Step::Start, QStringLiteral("Start"),
              {QVariant::fromValue(QDBusObjectPath(m_session)), parent}, {});
      return;
    }
    case Step::Start: {
      const QString token = results.value(QStringLiteral("restore_token")).toString();
      // Passed on before the streams are examined, so the permission is kept even if this run
      // fails afterwards.
      if (!token.isEmpty() && onRestoreToken) onRestoreToken(token);
      Stream stream;
      if (!FirstStream(results.value(QStringLiteral("streams")), stream)) {
        Fail(Failure::Failed, QStringLiteral("no stream"));
        return;
      }
      OpenPipeWireRemote(stream);
      return;
    }
    default:
      return;
  }
}

// Unlike the earlier calls, this one has its result in the method reply itself, so it bypasses
// Request and no Response signal follows. The stream is captured by copy because the caller's is a
// local that ends before the reply.
void ScreenCastPortal::OpenPipeWireRemote(const Stream& stream) {
  QDBusMessage call = PortalCall(kScreenCast, QStringLiteral("OpenPipeWireRemote"));
  call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
  m_step = Step::Running;
  WhenAnswered(this, call, [this, stream](const QDBusMessage& reply) {
    if (m_step != Step::Running) return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      Fail(Failure::Failed, reply.errorMessage());
      return;
    }
    const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    // The descriptor object closes its own copy: the receiver gets one of its own.
    const int fd =
        descriptor.isValid() ? fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 3) : -1;
    // Covers both an invalid descriptor and a failed duplication. The 3 given to fcntl keeps the
    // copy clear of the standard streams, 0 to 2.
    if (fd < 0) {
      Fail(Failure::Failed, QStringLiteral("no PipeWire descriptor"));
      return;
    }
    if (onStarted) onStarted(fd, stream);
  });
}

void ScreenCastPortal::OnSessionClosed(const QDBusMessage& message) {
  if (message.path() != m_session) return;
  // Cleared so that the destructor does not send Close to a session that has already ended.
  m_session.clear();
  Fail(Failure::Closed, {});
}

void ScreenCastPortal::Fail(Failure failure, const QString& detail) {
  // The first failure wins and onFailed runs at most once. The step changes before the callback,
  // so replies still on their way find Done and are dropped.
  if (m_step == Step::Done) return;
  m_step = Step::Done;
  if (onFailed) onFailed(failure, detail);
}

}  // namespace vermandol::os
