#pragma once
// What a screen reader says of a control, and the tooltip a pointer
// shows over it, in the windows' language: both programs name every
// graphic button, field and bar this way. The texts are marked with
// QT_TRANSLATE_NOOP("Controls", ...) where they are given.

class QWidget;

namespace tonbo {

// Gives `widget` the accessible name `name` and the tooltip `tip` (the
// name again when null), translated in the context "Controls".
void NameControl(QWidget* widget, const char* name, const char* tip = nullptr);

// Makes screen readers present the graphic buttons (CGBUTTON) as push
// buttons: the first button made calls it; again does nothing.
void InstallGraphicButtonAccessibility();

}  // namespace tonbo
