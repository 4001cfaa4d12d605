import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

Item {
    id: root
    width: 500
    height: 500

    Component {
        id: fieldComponent
        TagListField {
            width: 400
            label: "Genres"
            hint: "Rock, Jazz"
            options: ["Rock", "Jazz", "Folk Rock", "Électronique"]
            fieldKey: "release-genres"
        }
    }

    TestCase {
        name: "TagListField"
        when: windowShown

        function typeInto(tagField, text) {
            const input = findChild(tagField, "release-genres")
            mouseClick(input)
            input.text = ""
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
            return input
        }

        function test_partialEntryOffersTheRemainingOption() {
            const tags = createTemporaryObject(fieldComponent, root)
            typeInto(tags, "Jazz, ro")
            compare(tags.suggestions, ["Rock", "Folk Rock", "Électronique"])
            const list = findChild(tags, "release-genres-list")
            tryCompare(list, "opened", true)
            let option = null
            tryVerify(function() { option = findChild(list.contentItem, "tag-option-Rock"); return option !== null })
            compare(option.text, "Rock")
            mouseClick(option)
            compare(tags.text, "Jazz, Rock, ")
            compare(findChild(tags, "release-genres").cursorPosition, tags.text.length)
        }

        function test_enteredOptionsAreNotOfferedAgain() {
            const tags = createTemporaryObject(fieldComponent, root)
            typeInto(tags, "jazz, ELECTRONIQUE,")
            compare(tags.suggestions, ["Folk Rock", "Rock"])
        }

        function test_keyboardChoosesTheHighlightedOption() {
            const tags = createTemporaryObject(fieldComponent, root)
            typeInto(tags, "rock")
            compare(tags.suggestions, ["Rock", "Folk Rock"])
            keyClick(Qt.Key_Down)
            compare(tags.highlighted, 1)
            keyClick(Qt.Key_Return)
            compare(tags.text, "Folk Rock, ")
        }

        function test_showListButtonFocusesTheField() {
            const tags = createTemporaryObject(fieldComponent, root)
            const button = findChild(tags, "release-genres-show-list")
            verify(button.visible)
            compare(button.ToolTip.text, L10n.tagFieldShowList)
            mouseClick(button)
            verify(findChild(tags, "release-genres").activeFocus)
            compare(tags.suggestions.length, 4) // empty entry: every option
            tryCompare(findChild(tags, "release-genres-list"), "visible", true)
        }
    }
}
