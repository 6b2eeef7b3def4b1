/*
 * Implements the toolkit's labels, edits, panels, buttons, pictures and drop-down lists on Qt
 * widgets. A Create function builds an Impl object, whose constructor makes a Themed widget as a
 * child of the form's; ControlCore then links the two and registers the control with the form. The
 * program's calls go from the Impl to its widget, while events come back from the widget through
 * Core() to the Impl, which runs the program's handlers under Run. A handler may delete its own
 * control, so an event override touches nothing of it afterwards unless a QPointer shows that it
 * is still there.
 */
#include "toolkit/qt/qt_controls.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/caret_rest.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_pictures.h"
#include "toolkit/qt/qt_support.h"
#include "toolkit/qt/qt_toolkit.h"

namespace vermandol::tk::qt {
namespace {

constexpr TColor kBtnText = 0x80000012;

// Focus moves that the window's enter and exit handlers see: the user's keyboard and mouse
// inside the window, and the program's own SetFocus. Activation changes (another program, a
// dialog, a message box) and context menus are not moves inside the window.
bool IsMoveInsideWindow(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    // QWidget::setFocus() without an argument gives this reason. NoFocusReason, which
    // ReleaseFocusBeforeHiding passes, falls to the default and so runs no enter or exit handler.
    case Qt::OtherFocusReason:
      return true;
    default:
      return false;
  }
}

// Every control keeps its mouse events to itself: a label or a picture that does not want an
// event must not pass it up to the form, whose mouse handlers are for its free surface only.
void PrepareControlWidget(QWidget* widget) {
  widget->setAttribute(Qt::WA_NoMousePropagation);
  // The starting point for each control. The edit and the list set StrongFocus in their own
  // constructors, which run after this.
  widget->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

// The widget must derive from WidgetLink, or the reference cast throws. The link comes before
// anything else because the widgets' event overrides reach their control through it. When Register
// runs, the derived control is not built yet, so its virtual functions cannot be reached from
// there.
ControlCore::ControlCore(Toolkit& toolkit, FormImpl* form, QWidget* widget,
                         std::optional<TColor> ownColor)
    : ControlState(toolkit, form, ownColor), m_widget(widget) {
  if (widget != nullptr) {
    dynamic_cast<WidgetLink&>(*widget).Link(*this);
    PrepareControlWidget(widget);
  }
  if (form != nullptr) {
    m_creationIndex = form->NextCreationIndex();
    form->Register(this);
  }
}

// The form forgets the control before its widget goes. Destructors of derived controls have
// already run by now, which is why EditImpl can still ask its widget about the focus in its own.
// Deleting a null pointer does nothing.
ControlCore::~ControlCore() {
  if (m_form != nullptr) m_form->Unregister(this);
  delete m_widget.data();
}

ControlCore* CoreOf(Element& element) { return dynamic_cast<ControlCore*>(&element); }

// Null for a null widget, for one without a WidgetLink, such as a child that Qt creates inside a
// control, and for one whose link has no core.
Element* ElementOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  const auto* link = dynamic_cast<const WidgetLink*>(widget);
  return link != nullptr ? dynamic_cast<Element*>(link->Core()) : nullptr;
}

namespace {

// Widgets follow the user's palette when it changes, for the system colours they resolved.
template <class Base>
class Themed : public Base, public WidgetLink {
 public:
  using Base::Base;

 protected:
  void changeEvent(QEvent* event) override {
    // The widget exists before ControlCore links it, so an event in between finds no core.
    // ApplyLook may set a palette here without starting a loop: that sends PaletteChange, not
    // ApplicationPaletteChange.
    if (event->type() == QEvent::ApplicationPaletteChange && Core() != nullptr) Core()->ApplyLook();
    Base::changeEvent(event);
  }
};

// A label sized by its caption and font. SetCaption, SetFont and SetBounds end in AutoSize, so a
// width and height given to SetBounds do not last; only the position does. AutoSize resizes the
// widget directly, not through SetBounds, and so does not call itself again.
class LabelImpl final : public PlacedImpl<Label> {
 public:
  LabelImpl(Toolkit& toolkit, FormImpl& form)
      : PlacedImpl<Label>(toolkit, &form, new Themed<QLabel>(form.Widget()), std::nullopt) {
    auto* label = Text();
    // Left to itself, QLabel guesses the format and would show a caption that looks like markup as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // AutoSize measures the bare text, so a margin or an indent would push part of it out of the
    // label.
    label->setMargin(0);
    label->setIndent(0);
    ApplyLook();
    AutoSize();
    label->show();
  }

  void SetCaption(const std::string& caption) override {
    if (!m_caption.Set(caption)) return;
    Text()->setText(FromCp(caption));
    AutoSize();
  }
  std::string Caption() const override { return m_caption.Text(); }

  void ApplyLook() override {
    // Starts empty, so that only the roles set here are the label's own and the widget inherits
    // the others. Starting from the current palette would keep a colour that was set earlier.
    QPalette palette;
    const auto& color = m_look.OwnColor();
    const auto& font = m_look.OwnFont();
    if (color) palette.setColor(QPalette::Window, ResolveColor(*color));
    if (font) palette.setColor(QPalette::WindowText, ResolveColor(font->color));
    Text()->setPalette(palette);
    // Without a colour of its own the label shows whatever lies behind it.
    Text()->setAutoFillBackground(color.has_value());
  }
  // The bottom left pixel: (0, 15) in a label 16 pixels high.
  QPoint BackgroundProbe() const override { return {0, Widget()->height() - 1}; }

 protected:
  void AfterBounds() override { AutoSize(); }
  void AfterFont() override { AutoSize(); }

 private:
  Themed<QLabel>* Text() const { return static_cast<Themed<QLabel>*>(Widget()); }
  // The caption's extent in the label's font, trailing spaces included.
  void AutoSize() {
    const QFontMetrics metrics(Widget()->font());
    Widget()->resize(metrics.horizontalAdvance(FromCp(m_caption.Measured())), metrics.height());
  }

  LabelCaption m_caption;
};

class EditImpl;

// The field itself. Keys and mouse presses go to the caret rule first, then to the program's
// handler, and to QLineEdit last, so that a handler can still change or stop a key. Focus events
// go to QLineEdit first, and the handler runs once the field has dealt with them.
class EditWidget final : public Themed<QLineEdit> {
 public:
  explicit EditWidget(QWidget* parent);

 protected:
  // Tab and Shift+Tab never come here: they move the focus, as the form's keys.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  EditImpl& Owner() const;
};

class EditImpl final : public PlacedImpl<Edit> {
 public:
  EditImpl(Toolkit& toolkit, FormImpl& form, CaretRest& caret)
      : PlacedImpl<Edit>(toolkit, &form, new EditWidget(form.Widget()), clWindow), m_caret(caret) {
    Field()->setFocusPolicy(Qt::StrongFocus);
    // Every change of the text, typed or set, passes here before anything else hears of it.
    QObject::connect(Field(), &QLineEdit::textChanged, Field(), [this] { m_text.reset(); });
    ApplyLook();
    Field()->show();
  }
  ~EditImpl() override {
    // A field destroyed while it has the focus must leave the caret rule here, as long as its
    // widget can still be asked. Field() is null when the widget went before the control.
    if (Field() != nullptr && Field()->hasFocus()) m_caret.FocusOut();
  }

  // The same text again leaves the field alone, its selection and caret included.
  void SetText(const std::string& text) override {
    if (text != Text()) Field()->setText(FromCp(text));
  }
  // Converted once per change of the field: a tick at rest compares the same text each time.
  std::string Text() const override {
    if (!m_text) m_text = ToCp(Field()->text());
    return *m_text;
  }
  void SetFocus() override {
    if (m_form != nullptr) m_form->MoveFocus(Field());
  }
  bool Focused() const override { return Field()->hasFocus(); }
  void SelectAll() override { Field()->selectAll(); }
  void CopyToClipboard() override { Field()->copy(); }

  void ApplyLook() override {
    QPalette palette;
    // EditWidget::paintEvent reads this role back to fill the whole field, margins included.
    palette.setColor(QPalette::Base, ResolveColor(EffectiveColor()));
    if (const auto& font = m_look.OwnFont())
      palette.setColor(QPalette::Text, ResolveColor(font->color));
    Field()->setPalette(palette);
    Field()->update();
  }
  // The first pixel inside the sunken edge, which covers 0 and 1 in both directions.
  QPoint BackgroundProbe() const override { return {2, 2}; }

  CaretRest& Caret() { return m_caret; }

  // False when the handler raised.
  bool RunKeyDown(std::uint16_t& key, ShiftState shift) {
    // The handler gets the caller's own `key` and may set it to 0, which keyPressEvent takes as
    // the key being discarded.
    return Run([&] {
      if (OnKeyDown) OnKeyDown(key, shift);
    });
  }
  // The character the field receives, 0 for none.
  char RunKeyPress(char typed) { return tk::RunKeyPress(m_toolkit, OnKeyPress, typed); }
  void RunEnter() override {
    Run([this] {
      if (OnEnter) OnEnter();
    });
  }
  void RunExit() override {
    Run([this] {
      if (OnExit) OnExit();
    });
  }
  void RunMouseDown(const QMouseEvent& event) {
    MouseButton button;
    // A button that MouseButtonOf does not translate raises no OnMouseDown, but the caller still
    // hands the press to QLineEdit.
    if (!MouseButtonOf(event.button(), button)) return;
    const QPoint at = event.position().toPoint();
    Run([&] {
      if (OnMouseDown) OnMouseDown(button, ShiftOf(event.modifiers()), {at.x(), at.y()});
    });
  }

 private:
  EditWidget* Field() const { return static_cast<EditWidget*>(Widget()); }

  CaretRest& m_caret;
  // Empty means out of date: the textChanged connection clears it, and the next Text() fills it
  // again.
  mutable std::optional<std::string> m_text;
};

EditWidget::EditWidget(QWidget* parent) : Themed<QLineEdit>(parent) {
  // The sunken edge is drawn by paintEvent, two pixels wide, as around a Windows edit.
  setFrame(false);
  // Keeps the text clear of the two outer pixels on each side, over which paintEvent draws the
  // edge last.
  setContentsMargins(2, 2, 2, 2);
}

// Needs the link that ControlCore's constructor makes. The cast holds because only EditImpl
// creates an EditWidget.
EditImpl& EditWidget::Owner() const { return static_cast<EditImpl&>(*Core()); }

// The key event that types `ch` into the field, replacing the one the user pressed.
QKeyEvent TypingEvent(char ch, const QKeyEvent& original) {
  const QChar typed = FromCpChar(ch);
  int key;
  switch (ch) {
    case '\b':
      key = Qt::Key_Backspace;
      break;
    case '\r':
      key = Qt::Key_Return;
      break;
    case '\t':
      key = Qt::Key_Tab;
      break;
    case 27:
      key = Qt::Key_Escape;
      break;
    default:
      // Qt numbers letter keys by their capital: 'a' gives 0x41, which is Qt::Key_A.
      key = typed.toUpper().unicode();
      break;
  }
  // Only Shift is carried over. With Ctrl left in, the field could take the replacement for a
  // shortcut instead of typing it.
  return QKeyEvent(QEvent::KeyPress, key, original.modifiers() & Qt::ShiftModifier, QString(typed),
                   original.isAutoRepeat());
}

// Runs OnKeyDown, then OnKeyPress if the key types a character, and only then lets QLineEdit act.
// The outcome is one of three: the event is swallowed, a replacement made by TypingEvent goes to
// the field, or the original goes on untouched.
void EditWidget::keyPressEvent(QKeyEvent* event) {
  Owner().Caret().Input();
  QPointer<EditWidget> alive(this);
  const std::uint16_t pressed = VirtualKeyOf(*event);
  std::uint16_t key = pressed;
  Owner().RunKeyDown(key, ShiftOf(event->modifiers()));
  // The handler may have deleted the control and this widget with it; from here on even Owner()
  // would read freed memory.
  if (!alive) return;
  // A key for which VirtualKeyOf gives 0 was 0 before the handler ran, so it does not count as
  // discarded. Without the first test such keys would be swallowed.
  const bool keyDiscarded = pressed != 0 && key == 0;

  // A key types a character when its text is one character: printable ones and the control
  // characters such as Enter (13), Backspace (8) or Ctrl+V (22). Delete's 0x7F types nothing.
  const QString text = event->text();
  const bool typesCharacter = text.size() == 1 && text.at(0).unicode() != 0 &&
                              text.at(0).unicode() != 0x7F && !text.at(0).isSurrogate();
  if (typesCharacter) {
    const std::string bytes = ToCp(text);
    // A character for which ToCp gives no bytes is shown to OnKeyPress as '?'. If the handler
    // leaves that alone, `ch` equals `typed` and the original event goes on with its own text.
    const char typed = bytes.empty() ? '?' : bytes[0];
    const char ch = Owner().RunKeyPress(typed);
    if (!alive) return;
    if (ch == 0) {
      // Accepted, the event ends here; ignored, it would go on to the parent widget.
      event->accept();
      return;
    }
    // If OnKeyDown turns 'a' into 0 but OnKeyPress lets it pass, the letter is still typed,
    // through a replacement. The replacement has lost Ctrl, so a discarded Ctrl+V, whose character
    // is 22, does not paste.
    if (ch != typed || keyDiscarded) {
      QKeyEvent replacement = TypingEvent(ch, *event);
      Themed<QLineEdit>::keyPressEvent(&replacement);
      // Qt looks at the original event to decide whether the key goes on to the parent, so it must
      // carry the field's answer.
      event->setAccepted(replacement.isAccepted());
      return;
    }
  }
  // Only keys that type nothing get here: an arrow key or Delete that OnKeyDown set to 0 neither
  // moves the caret nor deletes.
  if (keyDiscarded) {
    event->accept();
    return;
  }
  Themed<QLineEdit>::keyPressEvent(event);
}

void EditWidget::focusInEvent(QFocusEvent* event) {
  Themed<QLineEdit>::focusInEvent(event);
  // The caret rule hears of every arrival of the focus, the enter handler only of moves inside the
  // window. Coming back from another program therefore runs no OnEnter.
  Owner().Caret().FocusIn();
  if (IsMoveInsideWindow(event->reason())) Owner().RunEnter();
}

void EditWidget::focusOutEvent(QFocusEvent* event) {
  Themed<QLineEdit>::focusOutEvent(event);
  Owner().Caret().FocusOut();
  // Last, because the exit handler may delete the control. The caret rule has been told by then.
  if (IsMoveInsideWindow(event->reason())) Owner().RunExit();
}

void EditWidget::mousePressEvent(QMouseEvent* event) {
  Owner().Caret().Input();
  QPointer<EditWidget> alive(this);
  Owner().RunMouseDown(*event);
  if (alive) Themed<QLineEdit>::mousePressEvent(event);
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so a double
// click raises OnMouseDown twice.
void EditWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  Owner().Caret().Input();
  QPointer<EditWidget> alive(this);
  Owner().RunMouseDown(*event);
  if (alive) Themed<QLineEdit>::mouseDoubleClickEvent(event);
}

void EditWidget::paintEvent(QPaintEvent* event) {
  {
    // The braces end this painter before QLineEdit opens its own, as a widget can have only one
    // active painter at a time. It fills the margins too.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
  }
  Themed<QLineEdit>::paintEvent(event);
  QPainter painter(this);
  DrawSunkenEdge(painter, rect());
}

// A control that raises OnClick when its widget reports a click.
template <class Face>
class ClickableImpl : public PlacedImpl<Face> {
 public:
  using PlacedImpl<Face>::PlacedImpl;

  void RunClick() {
    // Run and OnClick are reached through `this` because the base class depends on Face, and the
    // compiler does not look there for plain names.
    this->Run([this] {
      if (this->OnClick) this->OnClick();
    });
  }
};

class PanelImpl;

class PanelWidget final : public Themed<QWidget> {
 public:
  using Themed<QWidget>::Themed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) m_pressed = true;
    event->accept();
  }
  // A double click's second press is no new click, as with a Windows panel.
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PanelImpl& Owner() const;
  // Set by a left press and cleared by the left release. In a double click the first pair raises
  // OnClick; the second press does not set the flag, so the second release finds it false and
  // raises nothing.
  bool m_pressed = false;
};

class PanelImpl final : public ClickableImpl<Panel> {
 public:
  PanelImpl(Toolkit& toolkit, FormImpl& form)
      : ClickableImpl<Panel>(toolkit, &form, new PanelWidget(form.Widget()), clBtnFace) {
    Widget()->show();
  }

  void SetCaption(const std::string& caption) override {
    if (caption == m_caption) return;
    m_caption = caption;
    Widget()->update();
  }
  std::string Caption() const override { return m_caption; }
  void SetBorderWidth(int width) override {
    // A negative width counts as 0, so the text stays at least one pixel inside the panel's edge.
    m_borderWidth = std::max(0, width);
    Widget()->update();
  }
  // Paints before it returns, where update() only queues a paint. A new caption thus shows even
  // while a handler keeps the event loop waiting.
  void Repaint() override { Widget()->repaint(); }

  // There is no palette to set: paintEvent resolves the colours anew each time.
  void ApplyLook() override { Widget()->update(); }

  int BorderWidth() const { return m_borderWidth; }

 private:
  std::string m_caption;
  int m_borderWidth = 0;
};

PanelImpl& PanelWidget::Owner() const { return static_cast<PanelImpl&>(*Core()); }

void PanelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  painter.fillRect(all, ResolveColor(Owner().EffectiveColor()));
  DrawRaisedBevel(painter, all);
  // One pixel for the bevel and then the border: a border of 2 gives 3, which leaves 94 by 34 of a
  // panel of 100 by 40.
  const int inset = 1 + Owner().BorderWidth();
  const QRect inside = all.adjusted(inset, inset, -inset, -inset);
  // A panel no larger than its insets has no room for text: 6 pixels wide with an inset of 3
  // leaves a width of 0.
  if (!inside.isValid()) return;
  painter.setClipRect(inside);
  painter.setFont(font());
  painter.setPen(ResolveColor(Owner().EffectiveFont().color));
  painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, FromCp(Owner().Caption()));
}

void PanelWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  // Cleared before the handler, which may delete the panel; nothing is touched after RunClick. A
  // release outside the panel clears the flag too but raises no click.
  m_pressed = false;
  if (rect().contains(event->position().toPoint())) Owner().RunClick();
}

// A flat button that draws its picture itself, whole and centred on whole device pixels: the
// style's icon, which Qt scales at 1.5 or 2, comes out blurred and with its bottom rows cut off.
class GlyphButton final : public Themed<QToolButton> {
 public:
  using Themed<QToolButton>::Themed;

  void SetGlyph(const Picture& picture) {
    // The copy holds a pointer to the pixels, not the pixels, so these must outlive the button.
    m_glyph = picture;
    // paintEvent draws anew only when this image is null or made for another scale, so without the
    // reset the old picture would stay.
    m_drawn = QImage();
    setIconSize(QSize(picture.width, picture.height));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style is left to draw only the button's face and its hovered or pressed state. The
    // picture follows on top.
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (!m_glyph) return;
    const qreal factor = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.devicePixelRatio() != factor) m_drawn = Drawn(factor);
    // Rounded in device pixels, then turned back into layout pixels. At a scale of 1.5, a button
    // 25 wide has 37.5 device pixels; a picture of 24 leaves 13.5, half of that is 6.75, and it
    // starts at device pixel 7.
    const QPointF topLeft(std::round((width() * factor - m_drawn.width()) / 2) / factor,
                          std::round((height() * factor - m_drawn.height()) / 2) / factor);
    painter.drawImage(topLeft, m_drawn);
  }

 private:
  QImage Drawn(qreal factor) const {
    // A picture that can draw itself is drawn at the very scale asked for, even if it has pixels
    // as well.
    if (m_glyph->draw != nullptr) return ImageOf(m_glyph->draw(factor), factor);
    // Another picture is stretched smoothly to the device pixels it covers.
    const QImage source = PixmapOf(*m_glyph).toImage();
    QImage scaled =
        source.scaled(source.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At 1.5 a picture 16 wide has become 24 pixels. The ratio makes these cover 16 layout pixels
    // again instead of 24.
    scaled.setDevicePixelRatio(factor);
    return scaled;
  }

  std::optional<Picture> m_glyph;
  QImage m_drawn;
};

// Clicking it leaves the focus where it was, because PrepareControlWidget gave the button no focus
// policy.
class SpeedButtonImpl final : public ClickableImpl<SpeedButton> {
 public:
  SpeedButtonImpl(Toolkit& toolkit, FormImpl& form)
      : ClickableImpl<SpeedButton>(toolkit, &form, new GlyphButton(form.Widget()), std::nullopt) {
    auto* button = static_cast<GlyphButton*>(Widget());
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QObject::connect(button, &QToolButton::clicked, button, [this] { RunClick(); });
    button->show();
  }

  void SetGlyph(const Picture& picture) override {
    static_cast<GlyphButton*>(Widget())->SetGlyph(picture);
  }
  void ApplyLook() override { Widget()->update(); }
};

class ImageImpl final : public PlacedImpl<Image> {
 public:
  ImageImpl(Toolkit& toolkit, FormImpl& form)
      : PlacedImpl<Image>(toolkit, &form, new Themed<QLabel>(form.Widget()), std::nullopt) {
    auto* label = static_cast<Themed<QLabel>*>(Widget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->show();
  }

  void SetPicture(const Picture& picture, bool stretch) override {
    auto* label = static_cast<QLabel*>(Widget());
    label->setPixmap(PixmapOf(picture));
    // Stretched, the picture fills the label's bounds without keeping its proportions. Otherwise
    // it keeps its size at the top left, and the bounds cut off what does not fit.
    label->setScaledContents(stretch);
  }
  void ApplyLook() override { Widget()->update(); }
  QPoint BackgroundProbe() const override { return {0, 0}; }
};

class ItemHeightDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // 0 leaves the row height to the style.
  int height = 0;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height > 0) size.setHeight(height);
    return size;
  }
};

// The style of the application, but a list that opens below its field instead of over it.
class DropDownBelowStyle final : public QProxyStyle {
 public:
  // QWidget::setStyle does not take ownership, so the style is made a child of its owner and goes
  // with it.
  explicit DropDownBelowStyle(QObject* owner) { setParent(owner); }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

class ComboBoxImpl;

class ComboWidget final : public Themed<QComboBox> {
 public:
  using Themed<QComboBox>::Themed;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ComboBoxImpl& Owner() const;
};

class ComboBoxImpl final : public PlacedImpl<ComboBox> {
 public:
  ComboBoxImpl(Toolkit& toolkit, FormImpl& form)
      : PlacedImpl<ComboBox>(toolkit, &form, new ComboWidget(form.Widget()), clWindow) {
    auto* list = List();
    list->setEditable(false);
    list->setFocusPolicy(Qt::StrongFocus);
    // The list drops below the field, as a Windows drop-down list does.
    list->setStyle(new DropDownBelowStyle(list));
    // Owned by the list widget, so the pointer holds as long as the widget does.
    m_delegate = new ItemHeightDelegate(list);
    list->setItemDelegate(m_delegate);
    // Only the user's pick raises OnChange; a selection set by code does not.
    QObject::connect(list, &QComboBox::activated, list, [this](int) {
      Run([this] {
        if (OnChange) OnChange();
      });
    });
    ApplyLook();
    list->show();
  }

  void SetItems(const std::vector<std::string>& items) override {
    auto* list = List();
    list->clear();
    for (const std::string& item : items) list->addItem(FromCp(item));
    // Qt selects the first item added to an empty list by itself; this takes the selection back,
    // so that a new list starts with none.
    list->setCurrentIndex(-1);
  }
  int ItemCount() const override { return List()->count(); }
  std::string ItemText(int index) const override { return ToCp(List()->itemText(index)); }
  int ItemIndex() const override { return List()->currentIndex(); }
  void SetItemIndex(int index) override {
    // An index out of range clears the selection: with three items, both 3 and -7 become -1.
    List()->setCurrentIndex(index >= 0 && index < List()->count() ? index : -1);
  }
  void SetItemHeight(int height) override {
    m_delegate->height = height;
    List()->update();
  }
  void SetFocus() override {
    if (m_form != nullptr) m_form->MoveFocus(List());
  }

  void ApplyLook() override {
    const QColor background = ResolveColor(EffectiveColor());
    const QColor text = ResolveColor(EffectiveFont().color);
    QPalette palette;
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
      palette.setColor(role, background);
    }
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
      palette.setColor(role, text);
    }
    List()->setPalette(palette);
    List()->update();
  }
  // Just inside the sunken edge, and still background when the list has the focus: the highlight
  // starts one pixel further in, at (3, 3).
  QPoint BackgroundProbe() const override { return {2, 2}; }

 protected:
  // The text colour comes from the form until the list has its own font.
  void AfterFont() override { ApplyLook(); }

 private:
  ComboWidget* List() const { return static_cast<ComboWidget*>(Widget()); }
  ItemHeightDelegate* m_delegate = nullptr;
};

ComboBoxImpl& ComboWidget::Owner() const { return static_cast<ComboBoxImpl&>(*Core()); }

void ComboWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  const QRect inside = all.adjusted(2, 2, -2, -2);
  painter.fillRect(inside, ResolveColor(Owner().EffectiveColor()));
  DrawSunkenEdge(painter, all);

  const int buttonWidth = std::min(17, inside.width());
  // right() is the last pixel inside, hence the 1. In a list 100 wide the inside runs from 2 to
  // 97, the button from 81 to 97, and the field below gets the 79 pixels from 2 to 80. A list too
  // narrow for 17 pixels is all button.
  const QRect button(inside.right() - buttonWidth + 1, inside.top(), buttonWidth, inside.height());
  painter.fillRect(button, ResolveColor(clBtnFace));
  DrawRaisedBevel(painter, button);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = button.adjusted(4, 4, -4, -4);
  // Both roles get the colour, so that the arrow has it whichever of the two the style draws with.
  arrow.palette.setColor(QPalette::ButtonText, ResolveColor(kBtnText));
  arrow.palette.setColor(QPalette::WindowText, ResolveColor(kBtnText));
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);

  const QRect field(inside.left(), inside.top(), button.left() - inside.left(), inside.height());
  QColor text = ResolveColor(Owner().EffectiveFont().color);
  if (hasFocus()) {
    painter.fillRect(field.adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
    text = palette().color(QPalette::HighlightedText);
  }
  painter.setFont(font());
  painter.setPen(text);
  // With no item selected currentText() is empty, and only the background or the highlight shows.
  painter.drawText(field.adjusted(3, 0, -1, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
}

}  // namespace

std::unique_ptr<Label> QtToolkit::CreateLabel(Form& parent) {
  return std::make_unique<LabelImpl>(*this, FormOf(parent));
}

std::unique_ptr<Edit> QtToolkit::CreateEdit(Form& parent) {
  auto edit = std::make_unique<EditImpl>(*this, FormOf(parent), m_caret);
  // Called once the edit is complete: the form registers it in ControlCore's constructor, before
  // it has the focus policy that lets Tab reach it. Controls that take no focus skip this step.
  // The edits made here share the toolkit's one m_caret.
  FormOf(parent).UpdateTabChain();
  return edit;
}

std::unique_ptr<Panel> QtToolkit::CreatePanel(Form& parent) {
  return std::make_unique<PanelImpl>(*this, FormOf(parent));
}

std::unique_ptr<SpeedButton> QtToolkit::CreateSpeedButton(Form& parent) {
  return std::make_unique<SpeedButtonImpl>(*this, FormOf(parent));
}

std::unique_ptr<Image> QtToolkit::CreateImage(Form& parent) {
  return std::make_unique<ImageImpl>(*this, FormOf(parent));
}

std::unique_ptr<ComboBox> QtToolkit::CreateComboBox(Form& parent) {
  auto list = std::make_unique<ComboBoxImpl>(*this, FormOf(parent));
  FormOf(parent).UpdateTabChain();
  return list;
}

// Without pixels the picture is drawn at scale 1, and with neither pixels nor a draw function the
// pixmap is null. Rows follow each other without padding at four bytes a pixel, so a row of 16
// pixels takes 64 bytes.
QPixmap PixmapOf(const Picture& picture) {
  if (picture.pixels == nullptr) {
    return picture.draw != nullptr ? QPixmap::fromImage(ImageOf(picture.draw(1), 1)) : QPixmap();
  }
  // The image borrows the compiled-in pixels; the pixmap takes its own copy.
  const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                     qsizetype{picture.width} * qsizetype{sizeof(std::uint32_t)},
                     picture.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return QPixmap::fromImage(image);
}

QImage ImageOf(const PixelImage& drawn, qreal factor) {
  QImage image(reinterpret_cast<const uchar*>(drawn.pixels.data()), drawn.width, drawn.height,
               static_cast<qsizetype>(drawn.width) * qsizetype{sizeof(std::uint32_t)},
               drawn.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  // Its own copy: the drawn pixels go with `drawn`.
  image = image.copy();
  // Set after the copy, on the image that is returned: 24 pixels at a factor of 1.5 then cover 16
  // layout pixels.
  image.setDevicePixelRatio(factor);
  return image;
}

}  // namespace vermandol::tk::qt
