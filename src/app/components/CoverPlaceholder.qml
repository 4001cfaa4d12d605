import QtQuick
import Quorvale

// The stand-in of a missing or unreadable cover, coloured by its seed text.
CoverPlaceholderPainter {
    dark: Theme.dark
}
