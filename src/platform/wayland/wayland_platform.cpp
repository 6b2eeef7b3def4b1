#include "platform/wayland/wayland_platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <optional>
#include <string>

#include "platform/session.h"
#include "platform/wayland/pipewire_stream.h"
#include "platform/wayland/restore_token.h"
#include "platform/wayland/screen_cast_portal.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"

namespace vermandol::os {
namespace {

// A compositor that streams no image at all within this time after the stream started (KWin's
// headless mode, for one) is reported instead of leaving the readout silent.
constexpr int kFirstFrameTimeoutMs = 5000;

const char* const kX11Advice =
    " Vous pouvez aussi ouvrir une session X11 (Xorg) pour utiliser Vermandol.";

std::string FailureMessage(ScreenCastPortal::Failure failure) {
  using Failure = ScreenCastPortal::Failure;
  switch (failure) {
    case Failure::NoPortal:
      return Utf8ToCp1252(
                 "Cette session Wayland n'offre pas le portail de partage d'écran "
                 "(xdg-desktop-portal) : Vermandol ne peut pas lire les couleurs de l'écran. "
                 "Installez xdg-desktop-portal et le portail de votre bureau "
                 "(xdg-desktop-portal-gnome ou xdg-desktop-portal-kde), puis relancez "
                 "Vermandol.") +
             kX11Advice;
    case Failure::NoCursorMetadata:
      return Utf8ToCp1252(
          "Ce bureau Wayland ne donne pas la position de la souris aux programmes qui lisent "
          "l'écran : Vermandol ne peut pas suivre la souris ici. Utilisez une session GNOME ou "
          "KDE Plasma, ou une session X11 (Xorg).");
    case Failure::Refused:
      return Utf8ToCp1252(
                 "Le partage de l'écran a été refusé : Vermandol ne peut pas lire les couleurs "
                 "sous la souris. Relancez Vermandol et acceptez le partage de l'écran ; la "
                 "saisie des couleurs et la copie restent possibles.") +
             kX11Advice;
    case Failure::Closed:
      return Utf8ToCp1252(
          "Le partage de l'écran a été arrêté : Vermandol ne lit plus les couleurs de l'écran. "
          "Relancez Vermandol pour le reprendre.");
    case Failure::Failed:
      break;
  }
  return Utf8ToCp1252(
             "Le portail de partage d'écran a refusé la demande de Vermandol : les couleurs de "
             "l'écran ne peuvent pas être lues.") +
         kX11Advice;
}

class WaylandPlatform final : public Platform {
 public:
  explicit WaylandPlatform(std::unique_ptr<Platform> x11) : m_x11(std::move(x11)) {}

  ~WaylandPlatform() override {
    // The stream before the portal: the session's end would otherwise reach a live stream.
    m_stream.reset();
    m_portal.reset();
  }

  Point CursorPos() override {
    Start();
    // Said once, by the live readout's tick, through the default error display; afterwards
    // the readout simply stays still.
    if (!m_failure.empty() && !m_failureShown) {
      m_failureShown = true;
      throw EWin32Error(m_failure);
    }
    Point position;
    if (GetCursorPos(position)) return position;
    return m_lastCursor;
  }

  bool GetCursorPos(Point& position) override {
    Start();
    if (!m_failure.empty() || m_stream == nullptr) return false;
    const std::optional<Point> cursor = m_stream->Cursor();
    if (!cursor) return false;
    m_lastCursor = {cursor->x + m_origin.x, cursor->y + m_origin.y};
    position = m_lastCursor;
    return true;
  }

  // Wayland lets no program move the pointer.
  void SetCursorPos(int, int) override {}

  ColorRef ReadScreenPixel(int x, int y) override {
    Start();
    if (!m_failure.empty() || m_stream == nullptr) return CLR_INVALID;
    return m_stream->ReadPixel(x - m_origin.x, y - m_origin.y);
  }

  // The monitor the compositor streams, at its place in the desktop.
  Rect PrimaryMonitor() override {
    Start();
    if (m_stream != nullptr && m_stream->StreamSize().width > 0) {
      const Size size = m_stream->StreamSize();
      return {m_origin.x, m_origin.y, size.width, size.height};
    }
    return m_x11->PrimaryMonitor();
  }

  // The window's monitor as XWayland lists them; the streamed one is measured as above.
  Rect MonitorOf(const Rect& rect) override {
    const Rect monitor = m_x11->MonitorOf(rect);
    return monitor == m_x11->PrimaryMonitor() ? PrimaryMonitor() : monitor;
  }

  void SetTopmost(std::uintptr_t nativeWindow) override {
    Start();
    if (!ShownThroughX11()) return;
    m_window = nativeWindow;
    m_x11->SetTopmost(nativeWindow);
  }

  // The permission is asked once the window is up, and any refusal is said then.
  std::string UnavailableReason() override { return {}; }

  std::string AwaitScreen(int timeoutMs) override {
    // Without a window there is no application yet; the portal's answers need an event loop.
    if (QCoreApplication::instance() == nullptr)
      m_ownApplication = std::make_unique<QCoreApplication>(m_argc, m_argv);
    Start();
    const QDeadlineTimer deadline(timeoutMs);
    const auto settled = [&] {
      return !m_failure.empty() || (m_stream != nullptr && m_stream->HasFrame()) ||
             deadline.hasExpired();
    };
    if (!settled()) {
      QEventLoop loop;
      QTimer check;
      QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (settled()) loop.quit();
      });
      check.start(50);
      loop.exec();
    }
    if (!m_failure.empty()) return m_failure;
    if (m_stream == nullptr || !m_stream->HasFrame())
      return Utf8ToCp1252("Le partage d'écran n'a envoyé aucune image en ") +
             std::to_string(timeoutMs / 1000) +
             Utf8ToCp1252(" s : Vermandol ne peut pas lire les couleurs de l'écran.") + kX11Advice;
    return {};
  }

 private:
  static bool ShownThroughX11() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
           IsX11(QGuiApplication::platformName().toStdString());
  }

  // Started at the first use rather than at construction: the portal's answers need the
  // running event loop.
  void Start() {
    if (m_started || QCoreApplication::instance() == nullptr) return;
    m_started = true;
    m_portal = std::make_unique<ScreenCastPortal>();
    m_portal->onFailed = [this](ScreenCastPortal::Failure failure, const QString&) {
      Fail(FailureMessage(failure));
    };
    m_portal->onRestoreToken = [](const QString& token) {
      WriteRestoreToken(RestoreTokenPath(), token.toStdString());
    };
    m_portal->onStarted = [this](int fd, const ScreenCastPortal::Stream& stream) {
      Connect(fd, stream);
    };
    const std::string token = ReadRestoreToken(RestoreTokenPath());
    m_portal->Start(QString::fromStdString(token), [this] {
      return m_window != 0 ? QStringLiteral("x11:%1").arg(m_window, 0, 16) : QString();
    });
  }

  void Connect(int fd, const ScreenCastPortal::Stream& stream) {
    m_origin = {stream.position.x(), stream.position.y()};
    m_stream = std::make_unique<PipeWireStream>();
    m_stream->onFailure = [this](const std::string& message) {
      Fail(message + Utf8ToCp1252(". Relancez Vermandol pour réessayer.") + kX11Advice);
    };
    m_stream->onStreaming = [this] {
      QTimer::singleShot(kFirstFrameTimeoutMs, m_portal.get(), [this] {
        if (m_stream != nullptr && !m_stream->HasFrame())
          Fail(Utf8ToCp1252(
                   "Le compositeur ne transmet aucune image de l'écran : Vermandol connaît la "
                   "position de la souris mais pas les couleurs.") +
               kX11Advice);
      });
    };
    std::string error;
    if (!m_stream->Connect(fd, stream.node, error))
      Fail(Utf8ToCp1252("PipeWire ne répond pas (") + error +
           Utf8ToCp1252(") : Vermandol ne peut pas recevoir l'image de l'écran. Vérifiez que "
                        "PipeWire est installé et lancé.") +
           kX11Advice);
  }

  void Fail(const std::string& message) {
    if (m_failure.empty()) m_failure = message;
  }

  // Declared first so that it outlives the portal and the stream.
  int m_argc = 1;
  char m_name[10] = "vermandol";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QCoreApplication> m_ownApplication;
  std::unique_ptr<Platform> m_x11;
  std::unique_ptr<ScreenCastPortal> m_portal;
  std::unique_ptr<PipeWireStream> m_stream;
  bool m_started = false;
  std::string m_failure;
  bool m_failureShown = false;
  std::uintptr_t m_window = 0;
  Point m_origin;
  Point m_lastCursor;
};

}  // namespace

std::unique_ptr<Platform> CreateWaylandPlatform(std::unique_ptr<Platform> x11) {
  return std::make_unique<WaylandPlatform>(std::move(x11));
}

}  // namespace vermandol::os
