"""The documents a hostile or careless source may hand the program, shared by the end-to-end
checks and the opening benchmark."""


def lines(*parts, eol="\n"):
    return eol.join(parts) + eol


def board_with_card(card, front=("---", "auto_save: false", "---", "")):
    return lines(*front, "# Plot", "", "## Ideas", "", f"* {card}", "", "## Archive")


def many_columns(count):
    return "# Plot\n\n" + "".join(f"## Column {i}\n\n* card {i}\n\n" for i in range(count))


def alias_bomb():
    rows = ['a: &a ["x","x","x","x","x","x","x","x","x","x"]']
    for i in range(8):
        name, prev = chr(98 + i), chr(97 + i)
        rows.append(f"{name}: &{name} [" + ",".join([f"*{prev}"] * 10) + "]")
    return rows


def huge_documents(scale=1.0):
    """Documents the program must open while its page keeps answering, by name; `scale` shrinks
    every size for a quick run."""
    deep = max(10, int(10_000 * scale))
    return {
        "hundred_thousand_columns": many_columns(max(10, int(100_000 * scale))),
        "ten_thousand_nested_lists": board_with_card("- " * deep + "deep"),
        "one_two_megabyte_line": board_with_card("word " * max(10, int(400_000 * scale))),
        "ten_thousand_nested_quotes": board_with_card(">" * deep + " deep"),
        "ten_thousand_brackets": board_with_card("[" * deep + "x" + "]" * deep),
        "ten_thousand_stars": board_with_card("*" * deep + "x" + "*" * deep),
    }
