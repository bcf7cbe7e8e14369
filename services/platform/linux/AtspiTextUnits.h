#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillwork {

// How one application counts in the text it puts on the accessibility bus, and what of it can be trusted. Offsets are
// passed back exactly as the application reported them; what is converted is the length of a text we compare or insert,
// and the text itself.
class AtspiTextUnits final {
public:
    enum class Counting { codePoints, utf16Units, utf8Bytes };

    // From the application's toolkit name and its own name, as AT-SPI reports them.
    static AtspiTextUnits forApplication(QByteArrayView toolkitName, QByteArrayView applicationName);

    // The length of a text in the offsets of the application's text.
    int offsetLength(const QString& text) const;
    // The length that goes with a text handed to the application's insert call.
    int insertLength(const QString& text) const;
    // The text the application exposed, as the user sees it: Firefox pads every character beyond the Basic
    // Multilingual Plane with U+FEFF so that its offsets, counted in characters, stay UTF-16 units.
    QString userText(const QString& exposed) const;

    bool padsBeyondBmp() const { return m_padsBeyondBmp; }
    // False where the reported selection range can be off (Chromium after a character beyond the Basic
    // Multilingual Plane): the X selection is the better witness there.
    bool trustsSelectionOffsets() const { return m_trustsSelectionOffsets; }
    // False where the edit calls report success and change nothing (Firefox).
    bool editsTakeEffect() const { return m_editsTakeEffect; }

private:
    AtspiTextUnits(Counting offsets, Counting insertion, bool padsBeyondBmp, bool trustsSelectionOffsets = true,
                   bool editsTakeEffect = true);

    Counting m_offsets;
    Counting m_insertion;
    bool m_padsBeyondBmp;
    bool m_trustsSelectionOffsets;
    bool m_editsTakeEffect;
};

} // namespace quillwork
