#pragma once
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>

// The rows of a grid in the order and under the filters the user chose: the sort of a
// title click (by the stored values of a column: empty ones first, then numbers, dates and
// texts, texts by the locale's collation without regard to letter case; equal values keep
// the dataset's order), and the filter line's texts per column (a row stays when the text it shows
// in each filtered column, or its stored value there, contains the column's text, without
// regard to letter case).
class ProxyGrilla : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // An empty text takes the column's filter away.
    void setFiltroColumna(int columna, const QString& texto);
    QString filtroColumna(int columna) const { return filtros_.value(columna); }
    bool hayFiltros() const { return !filtros_.isEmpty(); }

    // The source rows in the order shown.
    QVector<int> filasFuente() const;

    // The fill of the odd rows as shown (first, third, ...), whatever the sort; none by default.
    void setColorFilasImpares(const QColor& color) { colorImpares_ = color; }
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

    void setSourceModel(QAbstractItemModel* fuente) override;
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;
    bool lessThan(const QModelIndex& izquierda, const QModelIndex& derecha) const override;

private:
    QHash<int, QString> filtros_;
    QColor colorImpares_;
    // The rank of every source row's value in the sorted column, worked out once per sort:
    // the sort then compares whole numbers instead of collating texts a million times.
    QVector<int> rangos_;
    void calcularRangos(int columna);
};
