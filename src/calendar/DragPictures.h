#pragma once

#include <QPixmap>

// The pointer pictures of a contact dragged over the task list ("ToDoOK")
// and over the event list ("ApptOK"): the theme's task or appointment icon
// with a green tick, drawn where the theme has none.
namespace DragPictures {

QPixmap toDoOk();
QPixmap apptOk();

} // namespace DragPictures
