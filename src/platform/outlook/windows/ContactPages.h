#pragma once

#include <QString>
#include <functional>

class QWidget;
class ContactPhotoBox;

// The contact window's pages beyond its first: who the person is (the parts
// of the name, dates, work, categories, messaging, picture) and the three
// addresses in their parts. Each editor's objectName is the object model's
// property name; add is told of every one so that the window can load,
// watch and write it.
namespace ContactPages {

using AddField = std::function<void(const QString& property, QWidget* editor)>;

QWidget* details(const AddField& add, ContactPhotoBox* photo);
QWidget* addresses(const AddField& add);

} // namespace ContactPages
