#pragma once
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

namespace vermandol::os {

// One screen-cast session of the desktop portal (org.freedesktop.portal.ScreenCast) for one
// monitor, with the cursor as metadata and the permission kept between runs. Every call is
// asynchronous: the answers come back through the callbacks, from the event loop.
class ScreenCastPortal : public QObject {
  Q_OBJECT

 public:
  enum class Failure {
    NoPortal,          // no portal, or one without screen casts
    NoCursorMetadata,  // the compositor cannot give the cursor's position beside the image
    Refused,           // the user said no
    NoDialog,          // the request to start ended without the user's answer: no dialog came
    Failed,            // the portal answered with an error
    Closed,            // the session ended (the user stopped the sharing)
  };

  struct Stream {
    std::uint32_t node = 0;
    // The monitor's place and size on the desktop, when the portal says them.
    QPoint position;
    QSize size;
  };

  // Called once the stream runs: the PipeWire remote's file descriptor (the receiver owns
  // it) and the stream to connect to.
  std::function<void(int pipeWireFd, const Stream& stream)> onStarted;
  std::function<void(Failure failure, const QString& detail)> onFailed;
  // A new restore token: the next run starts without asking, with this one.
  std::function<void(const QString& token)> onRestoreToken;

  explicit ScreenCastPortal(QObject* parent = nullptr);
  ~ScreenCastPortal() override;

  // Starts the session; `parentWindow` gives the window the permission dialog belongs to
  // ("x11:1a00004"), asked when the dialog is about to be shown.
  void Start(const QString& restoreToken, std::function<QString()> parentWindow);

 private Q_SLOTS:
  void OnResponse(const QDBusMessage& message);
  void OnSessionClosed(const QDBusMessage& message);

 private:
  enum class Step { Idle, CreateSession, SelectSources, Start, Running, Done };

  void OnProperties(const QDBusMessage& reply);
  void Request(Step step, const QString& method, QList<QVariant> arguments, QVariantMap options);
  void ListenForResponse(const QString& path);
  void OpenPipeWireRemote(const Stream& stream);
  void Fail(Failure failure, const QString& detail);

  Step m_step = Step::Idle;
  QString m_restoreToken;
  std::function<QString()> m_parentWindow;
  std::uint32_t m_version = 0;
  QString m_session;
  QString m_requestPath;
  unsigned m_tokenCounter = 0;
  // Since the request that may show the dialog was sent.
  QElapsedTimer m_startAsked;
};

}  // namespace vermandol::os
