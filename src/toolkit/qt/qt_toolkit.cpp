#include "toolkit/qt/qt_toolkit.h"

#include <QtGui/qguiapplication_platform.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>
#include <algorithm>
#include <iterator>

#include "platform/session.h"
#include "runtime/exceptions.h"
#include "toolkit/control_rules.h"
#include "toolkit/native.h"
#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_key_preview.h"
#include "toolkit/qt/qt_pictures.h"
#include "toolkit/qt/qt_support.h"

// The pictures are compiled into the library; a static library needs its resources named.
namespace vermandol::tk::qt {
namespace {

// Qt's colour dialog stores its custom colours in a settings file of Qt's own whenever a dialog
// closes; this program writes no file but its settings file. User-scope settings of this
// process go to a place where no file can ever be made (below a device, not a folder).
void KeepQtSettingsOffDisk() {
  const QString nowhere = QStringLiteral("/dev/null/vermandol");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

// What the dialog shows for a custom value: a system colour as the palette has it now, and
// "no colour" (0xFFFFFFFF) as white, the low three bytes.
QColor ShownCustomColor(std::uint32_t value) {
  if (value != 0xFFFFFFFFu && IsSystemColor(value)) return ResolveColor(value);
  return FromColorRef(value & 0x00FFFFFFu);
}

// A modal box or dialog gives the activation back to the window that had it when it closes, as
// on Windows; without a window manager nobody else would.
class ActivationReturn {
 public:
  ActivationReturn() : m_window(QApplication::activeWindow()) {}
  ActivationReturn(const ActivationReturn&) = delete;
  ActivationReturn& operator=(const ActivationReturn&) = delete;
  ~ActivationReturn() {
    if (m_window && m_window->isVisible() && QApplication::activeWindow() == nullptr) {
      m_window->activateWindow();
    }
  }

 private:
  QPointer<QWidget> m_window;
};

}  // namespace

void QtClipboard::CheckAvailable() const {
  if (m_unavailable || QGuiApplication::clipboard() == nullptr) throw Exception(kClipboardError);
}

void QtClipboard::Clear() {
  CheckAvailable();
  QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtClipboard::SetText(const std::string& text) {
  CheckAvailable();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(FromCp(text), QClipboard::Clipboard);
  // On X11 the text is offered by owning the selection; another client that took it with a
  // later timestamp keeps it, and the text never reaches the clipboard.
  if (os::IsX11(QGuiApplication::platformName().toStdString()) && !clipboard->ownsClipboard()) {
    throw Exception(kClipboardError);
  }
}

std::string QtClipboard::Text() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return {};
  return ToCp(clipboard->text(QClipboard::Clipboard));
}

QtTimer::QtTimer(Toolkit& toolkit) : m_toolkit(toolkit) {
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Tick(); });
  Rearm();
}

QtTimer::~QtTimer() { std::erase(s_ticking, this); }

void QtTimer::Tick() {
  s_ticking.push_back(this);
  struct Done {
    QtTimer* timer;
    ~Done() {
      const auto last = std::find(s_ticking.rbegin(), s_ticking.rend(), timer);
      if (last != s_ticking.rend()) s_ticking.erase(std::next(last).base());
    }
  } done{this};
  // A tick that raises is shown and the timer goes on.
  m_toolkit.Guard([this] {
    if (OnTimer) OnTimer();
  });
}

void QtTimer::KeepTickingInModalLoop() {
  // A fresh start registers a new Qt timer, which is not the one whose handler is running.
  for (QtTimer* timer : s_ticking) timer->Rearm();
}

void QtTimer::Rearm() {
  if (Enabled() && Interval() > 0) {
    m_timer.start(Interval());
  } else {
    m_timer.stop();
  }
}

ColorRef QtColorDialog::Resolve(TColor color) const {
  return IsSystemColor(color) ? ToColorRef(ResolveColor(color)) : color;
}

bool QtColorDialog::Run(ColorRef& color, std::array<std::uint32_t, 16>& custom,
                        std::uint8_t options) {
  const ActivationReturn activation;
  QColorDialog dialog(FromColorRef(color), m_owner.data());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  std::array<QRgb, 16> shown{};
  for (int i = 0; i < 16; ++i) {
    QColorDialog::setCustomColor(i, ShownCustomColor(custom[i]));
    shown[i] = QColorDialog::customColor(i).rgb();
  }
  if (options & cdShowHelp) {
    // No help is attached: the button is there and its request goes unanswered.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      buttons->addButton(QDialogButtonBox::Help);
    }
  }
  QtTimer::KeepTickingInModalLoop();
  if (dialog.exec() != QDialog::Accepted) return false;

  color = ToColorRef(dialog.selectedColor());
  for (int i = 0; i < 16; ++i) {
    // A box that the user left alone keeps its value, a system colour or "none" included.
    const QRgb now = QColorDialog::customColor(i).rgb();
    if (now != shown[i]) custom[i] = ToColorRef(QColor::fromRgb(now));
  }
  return true;
}

QtToolkit::QtToolkit(int& argc, char** argv) {
  if (QCoreApplication::instance() == nullptr) {
    // Qt's own event loop rather than GLib's: nothing here needs GLib (the dialogs are Qt's
    // own), and each of the ten wake-ups a second costs less without it. A user's own setting
    // stands.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    m_application = std::make_unique<QApplication>(argc, argv);
  }
  KeepQtSettingsOffDisk();
  // Qt's own texts (the colour dialog, the buttons of a box, a field's context menu) in the
  // user's language, as the system's own dialogs speak it; English when no translation is
  // installed for it.
  m_qtTranslation = std::make_unique<QTranslator>();
  if (m_qtTranslation->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(m_qtTranslation.get());
  }
  // The window closes the program itself, after its close handler; a message box or dialog
  // that closes while the window is hidden must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  // No application display name: Qt would append it to every window caption.
  m_title = ToCp(QCoreApplication::applicationName());
  m_keyPreview = std::make_unique<KeyPreview>(*this);
  QCoreApplication::instance()->installEventFilter(m_keyPreview.get());
  // The windows' events arrive on Qt's connection, and only its requests' numbers compare with
  // them: the window manager link works on it rather than on a connection of its own.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
      x11 != nullptr && x11->connection() != nullptr)
    m_windowManager = std::make_unique<os::WindowManagerLink>(x11->connection());
}

QtToolkit::~QtToolkit() = default;

void QtToolkit::SetIdentity(const Picture& icon, const std::string& desktopFileId) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileId));
  // One small icon for the title bar and the task bar: each size given goes to the X server and
  // costs memory (a 256-pixel one about a megabyte); desktops take large ones from the
  // installed icon theme through the desktop file name.
  QApplication::setWindowIcon(QIcon(PixmapOf(icon)));
}

std::unique_ptr<Timer> QtToolkit::CreateTimer() { return std::make_unique<QtTimer>(*this); }

std::unique_ptr<ColorDialog> QtToolkit::CreateColorDialog(Form& owner) {
  return std::make_unique<QtColorDialog>(CoreOf(owner)->Widget());
}

int QtToolkit::Run(Form& mainForm) {
  m_mainWindow = CoreOf(mainForm)->Widget();
  ShowForm(mainForm, true);
  return QApplication::exec();
}

void QtToolkit::ShowMessageBox(const MessageBoxRequest& request) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if (request.icon == MessageIcon::Error) icon = QMessageBox::Critical;
  if (request.icon == MessageIcon::Information) icon = QMessageBox::Information;
  const ActivationReturn activation;
  QWidget* parent = QApplication::activeWindow();
  if (parent == nullptr) parent = m_mainWindow.data();
  QMessageBox box(icon, FromCp(request.caption), FromCp(request.text), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  // Modal, in a loop of its own that goes on delivering the timer's ticks, also when the box
  // comes from a tick.
  QtTimer::KeepTickingInModalLoop();
  box.exec();
}

}  // namespace vermandol::tk::qt

namespace vermandol::tk {

std::unique_ptr<Toolkit> CreateNativeToolkit(int& argc, char** argv) {
  return std::make_unique<qt::QtToolkit>(argc, argv);
}

}  // namespace vermandol::tk
