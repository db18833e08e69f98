"""Mouse presses on the page as a writer makes them: at an element once it has stopped moving,
with the right button for context menus."""

# Where a right press is released: a spot beside the board that holds nothing. The driver reports
# the right button's release as a primary click on the element under it, which no desktop does.
RELEASE_BESIDE = (100, 780)


def point(app, element):
    """The middle of the element, or 20 px below its top for a tall one, once it has settled."""
    r = app.settled_rect(element)
    return int(r["x"] + r["width"] / 2), int(r["y"] + min(r["height"] / 2, 20))


def click_at(app, element):
    x, y = point(app, element)
    app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
        {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y},
        {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 40}, {"type": "pointerUp", "button": 0}]})


def right_click(app, element):
    """Opens the element's context menu and waits until the menu has settled."""
    x, y = point(app, element)
    app.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
        {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y},
        {"type": "pointerDown", "button": 2},
        {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": RELEASE_BESIDE[0], "y": RELEASE_BESIDE[1]},
        {"type": "pointerUp", "button": 2}]})
    app.wait_for("return !!document.querySelector('[role=\"menu\"]')")
    app.settled_rect(app.find("[role='menu']"))
