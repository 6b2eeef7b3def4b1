/*
 * Builds the window's controls, connects their events to TForm1's handlers, and starts and ends
 * the window's life. The constructor creates the controls, then attaches the handlers, then runs
 * FormCreate, which relies on the controls and the stored environment. Many values set here are
 * only starting values, which FormCreate, the timer's ticks and the mode switches overwrite later.
 * Positions are absolute, so a control that moves has to be checked against its neighbours and
 * against the compact view's height.
 */
#include <string_view>
#include <utility>

#include "app/program.h"
#include "app/tform1.h"
#include "runtime/cp1252.h"

namespace vermandol {
namespace {

// Literals with accents are UTF-8 here and reach the toolkit in code page 1252, so they must pass
// through this conversion. Plain ASCII has the same bytes in both and may be passed directly.
std::string Text(std::string_view utf8) { return Utf8ToCp1252(utf8); }

constexpr std::string_view kCopyHint = " copie dans le presse-papier ";
constexpr std::string_view kEntryHint = "    zone de saisie possible   ENTREE pour valider  ";

const tk::Font kArial11{"Arial", -11, clWindowText};
const tk::Font kArial13{"Arial", -13, clWindowText};
const tk::Font kArial16{"Arial", -16, clWindowText};
const tk::Font kSansSerifMaroon{"MS Sans Serif", -11, clMaroon};

tk::Font WithColor(tk::Font font, TColor color) {
  font.color = color;
  return font;
}

// A panel used as a command: raised, on the active border's colour.
void MakeCommandPanel(tk::Panel& panel, const tk::Font& font, int borderWidth) {
  panel.SetFont(font);
  panel.SetColor(clActiveBorder);
  panel.SetBorderWidth(borderWidth);
}

}  // namespace

TForm1::TForm1(tk::Toolkit& toolkit, os::Platform& platform, FormEnvironment environment)
    : m_toolkit(toolkit), m_platform(platform), m_environment(std::move(environment)) {
  // Handlers are attached after the layout has set its texts and selections, so none of those
  // first assignments can reach a handler.
  CreateLayout();
  ConnectEvents();
  // A failing step skips the rest of FormCreate; the window is created all the same.
  m_toolkit.Guard([this] { FormCreate(); });
}

// The platform outlives the window: what it was asked to tell the window ends with it.
TForm1::~TForm1() { EndLoupe(); }

void TForm1::CreateLayout() {
  m_form = m_toolkit.CreateForm();
  tk::Form& form = *m_form;
  form.SetCaption("Form1");
  // The designed place, in device pixels, and size, in layout pixels; FormCreate centres it.
  form.SetPlace({1104, 311});
  form.Resize({300, 374});
  form.SetColor(clBtnFace);
  form.SetFont({"MS Sans Serif", -11, clWindowText});

  // Created in the layout's order, which is also its stacking order.
  Image1 = m_toolkit.CreateImage(form);
  Image1->SetBounds(123, 19, 33, 32);
  Image1->SetPicture(kProgramImage, true);

  Label_temps = m_toolkit.CreateLabel(form);
  Label_temps->SetFont(WithColor(kArial16, clMaroon));
  Label_temps->SetCaption("temps");
  Label_temps->SetBounds(228, 5, 43, 18);
  Label_temps->SetHint(Text("temps au bout duquel la couleur est 'sauvegardée' "));

  Label3 = m_toolkit.CreateLabel(form);
  Label3->SetFont(kSansSerifMaroon);
  Label3->SetCaption(Text("toute valeur STABLE durant 2 secondes est récupérée"));
  Label3->SetBounds(9, 198, 259, 13);

  Label4 = m_toolkit.CreateLabel(form);
  Label4->SetFont(kSansSerifMaroon);
  Label4->SetCaption(Text("à vous de décider de la copier  ( RVB ou héxadécimale )"));
  Label4->SetBounds(9, 215, 266, 13);

  Label1 = m_toolkit.CreateLabel(form);
  Label1->SetFont(WithColor(kArial16, clNavy));
  // Panel_sombreClick gives this label the form's colour at each switch of scheme; here both start
  // as clBtnFace.
  Label1->SetColor(clBtnFace);
  Label1->SetCaption("X Y");
  Label1->SetBounds(35, 147, 24, 18);

  Label5 = m_toolkit.CreateLabel(form);
  Label5->SetFont(kSansSerifMaroon);
  Label5->SetCaption(Text("Paramètrage du délai  en ms  puis Entrée"));
  Label5->SetBounds(9, 240, 193, 13);

  SpeedButton_couleur = m_toolkit.CreateSpeedButton(form);
  SpeedButton_couleur->SetBounds(243, 145, 35, 22);
  SpeedButton_couleur->SetGlyph(kPaletteButton);
  SpeedButton_couleur->SetHint(Text(" palette complète ....  "));

  Label7 = m_toolkit.CreateLabel(form);
  Label7->SetFont(kSansSerifMaroon);
  Label7->SetCaption(Text("Mise à l'échelle en % "));
  Label7->SetBounds(98, 270, 101, 13);
  Label7->SetVisible(false);

  Edit1 = m_toolkit.CreateEdit(form);
  Edit1->SetBounds(3, 51, 110, 26);
  Edit1->SetFont(kArial16);
  Edit1->SetColor(clWindow);
  Edit1->SetText("RVB");
  Edit1->SetHint(Text(kEntryHint));
  Edit1->SetTabOrder(0);

  Edit2 = m_toolkit.CreateEdit(form);
  Edit2->SetBounds(167, 34, 110, 26);
  Edit2->SetFont(kArial16);
  Edit2->SetColor(clWindow);
  // Only a placeholder: entering the field replaces it with "#", and six digits then fill the
  // seven characters that Edit2KeyPress lets the user type.
  Edit2->SetText("#hexa");
  Edit2->SetHint(Text(kEntryHint));
  Edit2->SetTabOrder(1);

  Panel2 = m_toolkit.CreatePanel(form);
  Panel2->SetBounds(116, 52, 47, 57);
  Panel2->SetColor(clBtnFace);
  Panel2->SetHint(Text("couleur récupérée après 2 secondes d'immobilité   "));
  Panel2->SetTabOrder(2);

  Edit3 = m_toolkit.CreateEdit(form);
  Edit3->SetBounds(226, 236, 49, 24);
  Edit3->SetFont({"MS Sans Serif", -13, clMaroon});
  Edit3->SetColor(clWindow);
  // In milliseconds, as Label5 says. The "2 secondes" in Label3's caption and Panel2's hint state
  // the same delay, so the three have to change together.
  Edit3->SetText("2000");
  Edit3->SetTabOrder(3);

  Panel3 = m_toolkit.CreatePanel(form);
  // The topmost control that the compact view hides. Those it keeps end at y = 109 or above, such
  // as Panel_rvb at 80 + 29, so a control meant for both views has to fit above this panel.
  Panel3->SetBounds(2, 114, 276, 30);
  // FormCreate replaces this colour with RGB 208, 240, 217.
  Panel3->SetColor(clBtnFace);
  Panel3->SetCaption("c o u l e u r   s a i s i e  a u  c l a v i e r  RVB ou # ");
  Panel3->SetTabOrder(4);

  Panel_mini = m_toolkit.CreatePanel(form);
  Panel_mini->SetBounds(4, 2, 49, 25);
  MakeCommandPanel(*Panel_mini, kArial11, 0);
  Panel_mini->SetCaption("mini");
  Panel_mini->SetHint("affichage mini/maxi ");
  Panel_mini->SetTabOrder(6);

  Panel_sombre = m_toolkit.CreatePanel(form);
  Panel_sombre->SetBounds(56, 2, 49, 25);
  MakeCommandPanel(*Panel_sombre, kArial11, 3);
  Panel_sombre->SetCaption("sombre");
  Panel_sombre->SetHint(" mode ");
  Panel_sombre->SetTabOrder(7);

  Panel_rvb = m_toolkit.CreatePanel(form);
  Panel_rvb->SetBounds(2, 80, 110, 29);
  MakeCommandPanel(*Panel_rvb, kArial13, 3);
  Panel_rvb->SetCaption("copy RVB <=");
  Panel_rvb->SetHint(Text(kCopyHint));
  Panel_rvb->SetTabOrder(8);

  Panel_hexa = m_toolkit.CreatePanel(form);
  // FormCreate takes the window's final width from this panel's right edge plus a margin, 167 +
  // 110 + 19 = 296, so moving or widening the panel also resizes the window.
  Panel_hexa->SetBounds(167, 62, 110, 23);
  MakeCommandPanel(*Panel_hexa, kArial13, 3);
  Panel_hexa->SetCaption("copy #abcdef");
  Panel_hexa->SetHint(Text(kCopyHint));
  Panel_hexa->SetTabOrder(9);

  Panel_s1 = m_toolkit.CreatePanel(form);
  Panel_s1->SetBounds(2, 168, 134, 25);
  Panel_s1->SetFont(kArial13);
  Panel_s1->SetColor(clSilver);
  // Panel_s1, Panel_s2 and Panel4 show the latest sample. When a rest is over, Timer1Timer copies
  // them into Edit1, Edit2 and Panel2, so the captions must keep the notation of the fields.
  Panel_s1->SetCaption("RVB");
  Panel_s1->SetTabOrder(10);

  Panel_s2 = m_toolkit.CreatePanel(form);
  Panel_s2->SetBounds(140, 168, 138, 25);
  Panel_s2->SetFont(kArial13);
  Panel_s2->SetColor(clSilver);
  Panel_s2->SetCaption("#hexa");
  Panel_s2->SetTabOrder(11);

  ComboBox1 = m_toolkit.CreateComboBox(form);
  ComboBox1->SetBounds(208, 264, 65, 22);
  ComboBox1->SetFont(WithColor(kArial11, clMaroon));
  ComboBox1->SetColor(clWindow);
  ComboBox1->SetItemHeight(14);
  // ComboBox1Change passes the chosen text to StrToInt, so the entries stay bare integers without
  // a percent sign. They scale the cursor position: with 125, x = 801 gives 1001.25 and is sampled
  // at 1001.
  ComboBox1->SetItems({"100", "125", "150", "175", "200"});
  ComboBox1->SetItemIndex(-1);
  ComboBox1->SetTabOrder(12);
  ComboBox1->SetVisible(false);

  Panel4 = m_toolkit.CreatePanel(form);
  // Overlaps the top of Image1, from y = 19 to 27, so its place in the creation order matters.
  Panel4->SetBounds(111, 2, 87, 26);
  Panel4->SetColor(clBtnFace);
  Panel4->SetHint(Text(" couleur scrutée "));
  // The tab order is given explicitly because it differs from the creation order: this late panel
  // comes before Panel_mini, which has 6.
  Panel4->SetTabOrder(5);

  Panel_hexa_pv = m_toolkit.CreatePanel(form);
  Panel_hexa_pv->SetBounds(167, 86, 60, 23);
  MakeCommandPanel(*Panel_hexa_pv, kArial13, 3);
  Panel_hexa_pv->SetCaption("#abcdef ;");
  Panel_hexa_pv->SetHint(Text(kCopyHint));
  Panel_hexa_pv->SetTabOrder(13);

  Panel_hexa_n = m_toolkit.CreatePanel(form);
  Panel_hexa_n->SetBounds(228, 86, 49, 23);
  MakeCommandPanel(*Panel_hexa_n, kArial13, 3);
  Panel_hexa_n->SetCaption("abcdef");
  Panel_hexa_n->SetHint(Text(kCopyHint));
  Panel_hexa_n->SetTabOrder(14);

  // The layout leaves the timer running with the platform's default interval.
  Timer1 = m_toolkit.CreateTimer();
  Timer1->SetInterval(1000);
  // Already enabled when FormCreate calls SwitchSampling(true), which therefore sees no change and
  // makes no SetSamplingActive call; FormCreate also shortens the interval to 100.
  Timer1->SetEnabled(true);

  ColorDialog1 = m_toolkit.CreateColorDialog(form);
}

void TForm1::ConnectEvents() {
  // The toolkit runs every event through its error display.
  auto notify = [this](void (TForm1::*handler)()) {
    // The handler is captured by value because these adapters are gone when an event fires. The
    // window is captured as a bare pointer, so it must stay at the same address while its controls
    // can raise events.
    return [this, handler] { (this->*handler)(); };
  };
  auto keyPress = [this](void (TForm1::*handler)(char&)) {
    // The key stays a reference all the way: Edit1KeyPress turns '.' into ',' and sets refused
    // keys to 0, and a copy would lose both changes.
    return [this, handler](char& key) { (this->*handler)(key); };
  };
  auto mouseDown = [this](void (TForm1::*handler)(tk::MouseButton, tk::ShiftState, int, int)) {
    return [this, handler](tk::MouseButton button, tk::ShiftState shift, LocalPoint at) {
      (this->*handler)(button, shift, at.x, at.y);
    };
  };

  tk::Form& form = *m_form;
  form.OnActivate = notify(&TForm1::FormActivate);
  form.OnClose = notify(&TForm1::FormClose);
  form.OnMouseMove = [this](tk::ShiftState shift, LocalPoint at) {
    FormMouseMove(shift, at.x, at.y);
  };
  form.OnMouseUp = mouseDown(&TForm1::FormMouseUp);
  // FormKeyPreview claims a key by setting it to 0 through this reference, and leaves the others
  // unchanged for the fields.
  form.OnKeyPreview = [this](std::uint16_t& key, char typed, tk::ShiftState shift) {
    FormKeyPreview(key, typed, shift);
  };

  Timer1->OnTimer = notify(&TForm1::Timer1Timer);

  // Entering pauses sampling and leaving resumes it, so the two are attached together for Edit1
  // and Edit2; Edit3 has neither.
  Edit1->OnEnter = notify(&TForm1::Edit1Enter);
  Edit1->OnExit = notify(&TForm1::Edit1Exit);
  Edit1->OnKeyPress = keyPress(&TForm1::Edit1KeyPress);
  Edit1->OnMouseDown = mouseDown(&TForm1::Edit1MouseDown);
  Edit2->OnEnter = notify(&TForm1::Edit2Enter);
  Edit2->OnExit = notify(&TForm1::Edit2Exit);
  Edit2->OnKeyPress = keyPress(&TForm1::Edit2KeyPress);
  Edit2->OnMouseDown = mouseDown(&TForm1::Edit2MouseDown);
  Edit3->OnKeyDown = [this](std::uint16_t& key, tk::ShiftState shift) { Edit3KeyDown(key, shift); };
  Edit3->OnKeyPress = keyPress(&TForm1::Edit3KeyPress);

  Panel3->OnClick = notify(&TForm1::Panel3Click);
  Panel_mini->OnClick = notify(&TForm1::Panel_miniClick);
  Panel_sombre->OnClick = notify(&TForm1::Panel_sombreClick);
  Panel_rvb->OnClick = notify(&TForm1::Panel_rvbClick);
  Panel_hexa->OnClick = notify(&TForm1::Panel_hexaClick);
  Panel_hexa_pv->OnClick = notify(&TForm1::Panel_hexa_pvClick);
  Panel_hexa_n->OnClick = notify(&TForm1::Panel_hexa_nClick);
  SpeedButton_couleur->OnClick = notify(&TForm1::SpeedButton_couleurClick);
  // Reached only once the list has its items, since the handler reads the text at the selected
  // index.
  ComboBox1->OnChange = notify(&TForm1::ComboBox1Change);
}

}  // namespace vermandol
