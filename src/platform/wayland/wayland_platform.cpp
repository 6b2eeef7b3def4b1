#include "platform/wayland/wayland_platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/session.h"
#include "platform/wayland/monitor_spaces.h"
#include "platform/wayland/pipewire_stream.h"
#include "platform/wayland/restore_token.h"
#include "platform/wayland/screen_cast_portal.h"
#include "platform/wayland/wayland_outputs.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"

namespace vermandol::os {
namespace {

// How often a stream without images yet is looked at (ImageWatch decides).
constexpr int kImageCheckMs = 500;

// Plain ASCII, so it can be appended to CP1252 text unconverted; the leading space separates it
// from the sentence before.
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
    case Failure::NoDialog:
      return Utf8ToCp1252(
                 "La demande de partage de l'écran s'est terminée sans votre réponse : le "
                 "portail du bureau n'a pas pu afficher sa fenêtre de choix de l'écran, et "
                 "Vermandol ne peut pas lire les couleurs sous la souris. Vérifiez que le "
                 "portail de votre bureau (xdg-desktop-portal-gnome ou xdg-desktop-portal-kde) "
                 "est complet et à jour, puis relancez Vermandol.") +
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
  WaylandPlatform(std::unique_ptr<Platform> x11, std::function<bool()> pickWorks)
      : m_x11(std::move(x11)), m_pickWorks(std::move(pickWorks)) {}

  ~WaylandPlatform() override {
    // By hand, not by member order: PipeWire may run the stream's handlers while it ends the
    // stream, and they reach members declared after it (onFailure writes m_failure), which
    // member order would have ended first. The stream before the portal: the session's end
    // would otherwise reach a live stream.
    m_imageCheck.stop();
    m_stream.reset();
    m_portal.reset();
  }

  Point CursorPos() override {
    Start();
    // Said once, by the live readout's tick, through the default error display; afterwards
    // the readout simply stays still.
    if (!m_failure.empty() && !m_failureShown) {
      // Set before the throw, so the next call gets past this test and returns the last known
      // position.
      m_failureShown = true;
      throw EWin32Error(m_failure);
    }
    Point position;
    if (GetCursorPos(position)) return position;
    return m_lastCursor;
  }

  bool GetCursorPos(Point& position) override {
    Start();
    // A stored failure counts even while a stream exists, for instance one that never delivered an
    // image.
    if (!m_failure.empty() || m_stream == nullptr) return false;
    const std::optional<Point> cursor = m_stream->Cursor();
    if (!cursor) return false;
    // With the monitor at (1920, 0), a stream position of (100, 50) becomes (2020, 50) on the
    // desktop; ReadScreenPixel subtracts the same origin.
    m_lastCursor = {cursor->x + m_origin.x, cursor->y + m_origin.y};
    position = m_lastCursor;
    return true;
  }

  // Wayland lets no program move the pointer.
  void SetCursorPos(int, int) override {}
  bool MovesCursor() const override { return false; }

  // From the stream's pointer positions, as the compositor sends them with its frames.
  bool FollowPointer(std::function<void(Point)> moved) override {
    m_pointerMoved = std::move(moved);
    return true;
  }

  ColorRef ReadScreenPixel(int x, int y) override {
    Start();
    if (!m_failure.empty() || m_stream == nullptr) return CLR_INVALID;
    return m_stream->ReadPixel(x - m_origin.x, y - m_origin.y);
  }

  // The monitor the compositor streams, at its place in the desktop, in device pixels: before
  // the stream (and without XWayland) as the compositor announces it.
  Rect PrimaryMonitor() override {
    Start();
    return Spaces().screen;
  }

  // XWayland lists the monitors in the window's space; the streamed one is measured as above.
  Rect MonitorOf(const Rect& rect) override {
    const Rect monitor = m_x11->MonitorOf(ScreenToWindow(rect));
    return monitor == m_x11->PrimaryMonitor() ? PrimaryMonitor() : monitor;
  }

  Rect WindowToScreen(const Rect& window) override { return os::WindowToScreen(Spaces(), window); }

  Rect ScreenToWindow(const Rect& screen) override { return os::ScreenToWindow(Spaces(), screen); }

  // Held back while the portal may show its dialog, which would otherwise open partly under
  // the window on desktops that keep windows above their dialogs (KWin).
  void SetTopmost(std::uintptr_t nativeWindow) override {
    Start();
    if (!ShownThroughX11()) return;
    m_window = nativeWindow;
    if (m_portalAnswered) m_x11->SetTopmost(nativeWindow);
  }

  // The stream runs only while the window samples: a still screen then costs the compositor
  // nothing, whatever the window shows (its caret, its countdown).
  void SetSamplingActive(bool active) override {
    m_sampling = active;
    if (m_stream != nullptr) m_stream->SetActive(active);
  }

  // The window goes through XWayland, whose clients the desktop's settings reach as on X11.
  std::optional<std::chrono::milliseconds> CaretBlinkTimeout() override {
    return m_x11->CaretBlinkTimeout();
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

  // The streamed monitor in the window's space and in the screen's. The window's space is
  // XWayland's: its monitor at the place the portal gives (the portal's size where XWayland
  // has no monitor there). The screen's pixels are the stream's, and before the stream runs
  // those of the compositor's output at that place.
  MonitorSpaces Spaces() {
    if (!m_x11Monitor) m_x11Monitor = m_x11->PrimaryMonitor();
    MonitorSpaces spaces;
    spaces.window = *m_x11Monitor;
    const bool streaming = m_stream != nullptr;
    if (streaming && (spaces.window.left != m_origin.x || spaces.window.top != m_origin.y)) {
      spaces.window = {m_origin.x, m_origin.y, m_streamArea.width(), m_streamArea.height()};
    }
    Point origin = streaming ? m_origin : Point{spaces.window.left, spaces.window.top};
    Size pixels = streaming ? m_stream->StreamSize() : Size{};
    if (pixels.width <= 0 || pixels.height <= 0) {
      const bool placed = spaces.window.width > 0 && spaces.window.height > 0;
      if (const WaylandOutput* output = OutputAt(origin, placed)) {
        pixels = output->pixels;
        if (!placed) origin = output->position;
      } else {
        pixels = {spaces.window.width, spaces.window.height};
      }
    }
    spaces.screen = {origin.x, origin.y, pixels.width, pixels.height};
    return spaces;
  }

  // The output at `origin`; without a place to match, the one at the compositor's origin or
  // the first.
  const WaylandOutput* OutputAt(Point origin, bool placed) {
    if (!m_outputs) m_outputs = ReadWaylandOutputs();
    const WaylandOutput* first = nullptr;
    for (const WaylandOutput& output : *m_outputs) {
      if (output.position == origin) return &output;
      if (first == nullptr) first = &output;
    }
    return placed && m_outputs->size() > 1 ? nullptr : first;
  }

  void PortalAnswered() {
    if (m_portalAnswered) return;
    m_portalAnswered = true;
    if (m_window != 0) m_x11->SetTopmost(m_window);
  }

  // Started at the first use rather than at construction: the portal's answers need the
  // running event loop.
  void Start() {
    if (m_started || QCoreApplication::instance() == nullptr) return;
    m_started = true;
    m_portal = std::make_unique<ScreenCastPortal>();
    m_portal->onFailed = [this](ScreenCastPortal::Failure failure, const QString&) {
      PortalAnswered();
      Fail(FailureMessage(failure));
    };
    m_portal->onRestoreToken = [](const QString& token) {
      WriteRestoreToken(RestoreTokenPath(), token.toStdString());
    };
    m_portal->onStarted = [this](int fd, const ScreenCastPortal::Stream& stream) {
      PortalAnswered();
      Connect(fd, stream);
    };
    const std::string token = ReadRestoreToken(RestoreTokenPath());
    m_portal->Start(QString::fromStdString(token), [this] {
      return m_window != 0 ? QStringLiteral("x11:%1").arg(m_window, 0, 16) : QString();
    });
  }

  void Connect(int fd, const ScreenCastPortal::Stream& stream) {
    m_origin = {stream.position.x(), stream.position.y()};
    m_streamArea = stream.size;
    QObject::connect(&m_imageCheck, &QTimer::timeout, [this] {
      if (m_stream == nullptr || m_stream->HasFrame()) {
        m_imageCheck.stop();
      } else if (m_stream->SendsNoImages()) {
        m_imageCheck.stop();
        Fail(Utf8ToCp1252(
                 "Le compositeur ne transmet aucune image de l'écran : Vermandol connaît la "
                 "position de la souris mais pas les couleurs.") +
             kX11Advice);
      }
    });
    m_stream = std::make_unique<PipeWireStream>();
    m_stream->onFailure = [this](const std::string& message) {
      Fail(message + Utf8ToCp1252(". Relancez Vermandol pour réessayer.") + kX11Advice);
    };
    m_stream->onStreaming = [this] { m_imageCheck.start(kImageCheckMs); };
    m_stream->onCursorMoved = [this] {
      Point position;
      if (m_pointerMoved && GetCursorPos(position)) {
        const auto moved = m_pointerMoved;
        moved(position);
      }
    };
    m_stream->SetActive(m_sampling);
    std::string error;
    if (!m_stream->Connect(fd, stream.node, error))
      Fail(Utf8ToCp1252("PipeWire ne répond pas (") + error +
           Utf8ToCp1252(") : Vermandol ne peut pas recevoir l'image de l'écran. Vérifiez que "
                        "PipeWire est installé et lancé.") +
           kX11Advice);
  }

  void Fail(const std::string& message) {
    if (!m_failure.empty()) return;
    m_failure = message;
    // A compositor with the layer shell and screencopy (sway and its kin) serves a pick made
    // from a shortcut.
    if (m_pickWorks && m_pickWorks())
      m_failure += Utf8ToCp1252(
          " Dans ce bureau, « vermandol --pick » choisit toutefois une couleur sans la fenêtre "
          "(et « vermandol --at X,Y » lit un point).");
  }

  // Declared first so that it outlives the portal and the stream.
  int m_argc = 1;
  char m_name[10] = "vermandol";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QCoreApplication> m_ownApplication;
  std::unique_ptr<Platform> m_x11;
  std::function<bool()> m_pickWorks;
  std::unique_ptr<ScreenCastPortal> m_portal;
  std::unique_ptr<PipeWireStream> m_stream;
  bool m_started = false;
  std::string m_failure;
  bool m_failureShown = false;
  std::uintptr_t m_window = 0;
  bool m_portalAnswered = false;
  bool m_sampling = true;
  Point m_origin;
  QSize m_streamArea;
  QTimer m_imageCheck;
  std::optional<Rect> m_x11Monitor;
  std::optional<std::vector<WaylandOutput>> m_outputs;
  Point m_lastCursor;
  std::function<void(Point)> m_pointerMoved;
};

}  // namespace

std::unique_ptr<Platform> CreateWaylandPlatform(std::unique_ptr<Platform> x11,
                                                std::function<bool()> pickWorks) {
  return std::make_unique<WaylandPlatform>(std::move(x11), std::move(pickWorks));
}

}  // namespace vermandol::os
