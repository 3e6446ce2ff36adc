#pragma once
// Toolbar (Qt object name "Form1").
// The floating toolbar: the program's only permanent window while the teacher
// works in Calc. A borderless blue bar at the top of the screen that stands
// tall while the mouse is elsewhere and turns compact when the mouse touches
// the top edge of the screen; its frame changes colour once a second.

#include <QColor>
#include <QPoint>
#include <QWidget>
#include <optional>

class QPushButton;
class QTimer;

namespace quorvane {

namespace toolbar {

// A window rectangle in screen pixels as Win32 keeps it: right and bottom are
// one past the last pixel.
struct WinRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WinRect &) const = default;
};
WinRect winRectOf(const QRect &rect);

// Left and top edges are inside, right and bottom edges are not.
bool PtInRect(const WinRect &rect, QPoint point);

// The application-wide mouse pointer: 0 default, 15 the four-way size-all
// pointer. Setting the same pointer twice changes nothing.
enum class MousePointer { Default = 0, SizeAll = 15 };
void setMousePointer(MousePointer pointer);
MousePointer mousePointer();

constexpr int CompactHeightTwips = 390;
constexpr int TallHeightTwips = 560;
constexpr int WidthTwips = 4950;
constexpr int InitialLeftTwips = 6495;
constexpr int GripWidthPixels = 10;   // size-all pointer this close to the left edge
constexpr int TopEdgeRows = 3;        // cursor y ≤ 3: the top 4 pixel rows

// One hover tick. compact: the bar goes to its compact height on a blue
// background, and gripActive (with the pointer that goes with it) is decided
// afresh; otherwise the bar stands tall and pointer and gripActive stay.
struct HoverDecision {
    bool compact = false;
    bool gripActive = false;
    bool operator==(const HoverDecision &) const = default;
};
HoverDecision Hover_Decision(QPoint cursorPos, const WinRect &barRect, int windowHeightPixels,
                             int compactHeightPixels);

// One colour tick: the colour to frame the bar in and the step after it.
// The steps run 0, 15, 30, 45, 60 and start again: black, white, yellow,
// magenta, red.
struct ColourTick {
    QColor colour;
    int nextStep = 0;
};
ColourTick Colour_Tick(int colourStep);
QColor classicPaletteColour(int index);  // the 16 colours of the classic palette

// A repaint while the cursor is away from the bar puts it on top again; a
// repaint with the cursor over it leaves the stacking alone.
bool Repaint_Raises(const WinRect &barRect, QPoint cursorPos);

}  // namespace toolbar

class Toolbar : public QWidget {
    Q_OBJECT
public:
    explicit Toolbar(QWidget *parent = nullptr);
    ~Toolbar() override;
    static Toolbar *instance();    // the one toolbar, if shown
    static Toolbar *showToolbar(); // creates and shows it the first time

    QWidget *Picture1;
    QPushButton *Button2;  // 文件
    QPushButton *Button8;  // 工具
    QPushButton *Button1;  // 工作表
    QPushButton *Button5;  // 写评语
    QPushButton *Button7;  // 退出
    QTimer *Timer1;        // hover, 50 ms
    QTimer *Timer2;        // frame colour, 1000 ms

    int barHeight = 0;             // twips
    toolbar::WinRect barRect;      // screen pixels, taken at load and after a drag
    QPoint cursorPos;              // screen pixels, from the last hover tick
    bool gripActive = false;
    qint16 colourStep = 0;
    std::optional<QColor> frameColour;  // nothing drawn before the first colour tick

    // Where the "文件" menu opens: just below its button, in screen pixels.
    QPoint fileMenuPosition() const;

    void Get_Windows_Rect();

public slots:
    void Timer1_Timer();
    void Timer2_Timer();
    void Button2_Click();
    void Button8_Click();
    void Button1_Click();
    void Button5_Click();
    void Button7_Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHeightTwips(int twips);
    void setTopmost();
    std::optional<QPoint> dragOffset;  // cursor minus barRect's top-left while dragging
};

}  // namespace quorvane
