// The Qt 6 hello-world the programs' start-up is measured against: one
// window of the player's size with one label, which says "painted" on
// standard output once it has been painted, and ends (as rinka and pikola
// do under first_paint_time).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace {

class Hello : public QLabel {
 public:
  Hello() : QLabel("Hello, world") { resize(400, 120); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    QTimer::singleShot(0, qApp, [] {
      std::puts("painted");
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Hello hello;
  hello.show();
  return app.exec();
}
