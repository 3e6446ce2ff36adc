#pragma once
// The floating toolbar: the program's only permanent window while the teacher
// works in Calc.

#include <QWidget>

namespace quorvane {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    static Form1 *instance();    // the one toolbar, if shown
    static Form1 *showToolbar(); // creates and shows it the first time
};

}  // namespace quorvane
