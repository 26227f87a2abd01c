#pragma once

class QLineEdit;

namespace Cuit {

// Inserts the two hyphens while a CUIT is typed (applied after every change of the box).
void FormateaCUIT(QLineEdit* edit);
// Attaches FormateaCUIT to the change event of the box.
void conectarFormateaCUIT(QLineEdit* edit);

} // namespace Cuit
