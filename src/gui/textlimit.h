#pragma once

class QLineEdit;

namespace varnesk {

// Holds a box to the bytes a design file keeps of a text (designTextMaxBytes of UTF-8), so that no
// paste grows the window past what a design can keep: at most as many characters, and a text of
// characters longer than a byte in UTF-8 cut at the last whole character within the bytes.
void limitToDesignText(QLineEdit* edit);

} // namespace varnesk
