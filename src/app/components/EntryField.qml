import QtQuick.Controls

// A one-line field for text that is stored: it takes the whole text, however long. The toolkit's
// own field silently cuts at 32,767 characters, which would store a shortened value.
TextField {
    maximumLength: 2147483647
}
