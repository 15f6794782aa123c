#!/usr/bin/env python3
"""Generates the entity base classes and the model description from one model file.

Usage:
    generate_model.py [--prefix P] <model file> <output dir>          write the sources
    generate_model.py [--prefix P] --list <model file> <output dir>   print the output paths

With --prefix "Model/", the sources go to <output dir>/Model/ and include the model's own
headers as "Model/<Class>.h", so that <output dir> is the include root.

Model file: one declaration a line, '#' starts a comment, indentation free.

    model Zuvo version 1
    entity Issue                      # class name = entity name
      int64 id indexed
      string summary folded           # a folded copy is kept for [cd] comparisons
      to-one assignee User inverse issues
      to-many subtasks Issue inverse parent cascade
      to-one priority Priority inverse issues unindexed   # no index on its column
    entity Comment class ZuvoComment  # entity "Comment", class ZuvoComment

Per entity it writes <Class>Base.h/.cpp (typed accessors over ManagedObject); per model
<Model>Model.h/.cpp with `const ModelDescription &<model>Model();`.
"""

import os
import re
import sys

ATTRIBUTE_TYPES = {
    # model type: (C++ type, enum, read expression over a const QVariant &v, parameter type)
    "int64": ("qint64", "Int64", "v.toLongLong()", "qint64"),
    "int32": ("qint32", "Int32", "v.toInt()", "qint32"),
    "double": ("double", "Double", "v.toDouble()", "double"),
    "float": ("float", "Float", "v.toFloat()", "float"),
    "bool": ("bool", "Bool", "v.toBool()", "bool"),
    "string": ("QString", "String", "v.toString()", "const QString &"),
    "date": ("QDateTime", "Date", "v.toDateTime()", "const QDateTime &"),
    "transformable": ("QByteArray", "Transformable", "v.toByteArray()", "const QByteArray &"),
}

# Read by the getters without making the object's other values (ManagedObject::scalarValue).
SCALAR_TYPES = {"int64", "int32", "double", "float", "bool"}

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm atomic_cancel atomic_commit atomic_noexcept auto bitand bitor
bool break case catch char char8_t char16_t char32_t class compl concept const consteval
constexpr constinit const_cast continue co_await co_return co_yield decltype default delete do
double dynamic_cast else enum explicit export extern false float for friend goto if inline int
long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
reflexpr register reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch synchronized template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while xor xor_eq
final override import module
signals slots emit foreach forever Q_SIGNALS Q_SLOTS Q_EMIT
""".split())

# Members of ManagedObject and of every generated base: a property must not hide them.
RESERVED_MEMBERS = set("""
entity managedObjectContext objectID isInserted isUpdated isDeleted isFault hasChanges
changedKeys changedValues valueForKey setValueForKey primitiveValue setPrimitiveValue
toOne setToOne toMany toManyCount toManyContains addToMany removeFromToMany setToMany castList
castSet entityName entityDescription fetchRequest insertNew d m_entity m_context
""".split())

IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
MAX_PROPERTIES = 128  # the change mask of ManagedObject holds this many keys


class ModelError(Exception):
    pass


class Attribute:
    def __init__(self, name, type_name, indexed, folded, line):
        self.name, self.type, self.indexed, self.folded, self.line = name, type_name, indexed, folded, line


class Relationship:
    def __init__(self, name, to_many, destination, inverse, cascade, line, indexed=True):
        self.name, self.to_many, self.destination = name, to_many, destination
        self.inverse, self.cascade, self.line = inverse, cascade, line
        self.indexed = indexed  # a to-one's column has an index unless declared "unindexed"


class Entity:
    def __init__(self, name, class_name, line):
        self.name, self.class_name, self.line = name, class_name, line
        self.attributes = []
        self.relationships = []


class Model:
    def __init__(self):
        self.name = None
        self.version = 1
        self.entities = []


def cap(name):
    return name[0].upper() + name[1:]


def lower_camel(name):
    return name[0].lower() + name[1:]


def check_identifier(what, name, path, line):
    if not IDENTIFIER.match(name):
        raise ModelError(f"{path}:{line}: {what} '{name}' is not a valid C++ identifier")
    if name in CPP_KEYWORDS:
        raise ModelError(f"{path}:{line}: {what} '{name}' is a C++ keyword or Qt macro; pick another name")
    if name.startswith("Z_"):
        raise ModelError(f"{path}:{line}: {what} '{name}' starts with 'Z_', which the store reserves")


def parse(path):
    model = Model()
    entity = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        words = text.split()
        head = words[0]
        if head == "model":
            if len(words) != 4 or words[2] != "version" or not words[3].isdigit():
                raise ModelError(f"{path}:{number}: expected 'model <Name> version <number>'")
            check_identifier("model name", words[1], path, number)
            model.name, model.version = words[1], int(words[3])
            if model.version < 1:
                raise ModelError(f"{path}:{number}: the model version starts at 1")
        elif head == "entity":
            if len(words) == 2:
                name, class_name = words[1], words[1]
            elif len(words) == 4 and words[2] == "class":
                name, class_name = words[1], words[3]
            else:
                raise ModelError(f"{path}:{number}: expected 'entity <Name> [class <ClassName>]'")
            check_identifier("entity", name, path, number)
            check_identifier("class", class_name, path, number)
            entity = Entity(name, class_name, number)
            model.entities.append(entity)
        elif head in ATTRIBUTE_TYPES:
            if entity is None:
                raise ModelError(f"{path}:{number}: attribute outside of an entity")
            flags = words[2:]
            if len(words) < 2 or any(f not in ("indexed", "folded") for f in flags) or len(set(flags)) != len(flags):
                raise ModelError(f"{path}:{number}: expected '<type> <name> [indexed] [folded]'")
            if "folded" in flags and head != "string":
                raise ModelError(f"{path}:{number}: only a string attribute can be folded")
            check_identifier("attribute", words[1], path, number)
            entity.attributes.append(Attribute(words[1], head, "indexed" in flags, "folded" in flags, number))
        elif head in ("to-one", "to-many"):
            if entity is None:
                raise ModelError(f"{path}:{number}: relationship outside of an entity")
            flags = words[5:]
            allowed = ("cascade", "unindexed") if head == "to-one" else ("cascade",)
            if len(words) < 5 or words[3] != "inverse" or any(f not in allowed for f in flags) \
                    or len(set(flags)) != len(flags):
                raise ModelError(f"{path}:{number}: expected '{head} <name> <Destination> inverse <inverseName> "
                                 + ("[cascade] [unindexed]'" if head == "to-one" else "[cascade]'"))
            check_identifier("relationship", words[1], path, number)
            entity.relationships.append(
                Relationship(words[1], head == "to-many", words[2], words[4], "cascade" in flags, number,
                             "unindexed" not in flags))
        else:
            raise ModelError(f"{path}:{number}: unknown declaration '{head}' (types: "
                             + ", ".join(ATTRIBUTE_TYPES) + ", to-one, to-many)")
    if model.name is None:
        raise ModelError(f"{path}: missing 'model <Name> version <number>' line")
    validate(model, path)
    return model


def generated_members(entity):
    """Every member name the base class declares, with the property that makes it."""
    members = []
    for a in entity.attributes:
        members += [(a.name, a), ("set" + cap(a.name), a)]
    for r in entity.relationships:
        members += [(r.name, r), ("set" + cap(r.name), r)]
        if r.to_many:
            members += [(r.name + "Count", r), ("addTo" + cap(r.name), r), ("removeFrom" + cap(r.name), r)]
    return members


def validate(model, path):
    by_name = {}
    classes = {}
    for e in model.entities:
        if e.name in by_name:
            raise ModelError(f"{path}:{e.line}: entity '{e.name}' declared twice")
        if e.class_name in classes:
            raise ModelError(f"{path}:{e.line}: class '{e.class_name}' used twice")
        by_name[e.name] = e
        classes[e.class_name] = e
    for e in model.entities:
        if len(e.attributes) + len(e.relationships) > MAX_PROPERTIES:
            raise ModelError(f"{path}:{e.line}: entity '{e.name}' has more than {MAX_PROPERTIES} properties")
        seen = {}
        for member, prop in generated_members(e):
            if member in RESERVED_MEMBERS:
                raise ModelError(
                    f"{path}:{prop.line}: property '{prop.name}' of '{e.name}' makes the member "
                    f"'{member}', which clashes with a ManagedObject member; rename it")
            if member in seen and seen[member] is not prop:
                raise ModelError(
                    f"{path}:{prop.line}: property '{prop.name}' of '{e.name}' makes the member "
                    f"'{member}', which clashes with property '{seen[member].name}'")
            seen[member] = prop
        for r in e.relationships:
            dest = by_name.get(r.destination)
            if dest is None:
                raise ModelError(f"{path}:{r.line}: {e.name}.{r.name}: unknown destination '{r.destination}'")
            inv = next((x for x in dest.relationships if x.name == r.inverse), None)
            if inv is None:
                raise ModelError(
                    f"{path}:{r.line}: {e.name}.{r.name}: inverse '{r.inverse}' is not declared on '{dest.name}'")
            if inv.destination != e.name or inv.inverse != r.name:
                raise ModelError(
                    f"{path}:{r.line}: {e.name}.{r.name} and {dest.name}.{inv.name} are not each other's inverse")
            if inv is r:
                raise ModelError(f"{path}:{r.line}: {e.name}.{r.name} cannot be its own inverse")


def base_name(entity):
    return entity.class_name + "Base"


def outputs(model, out_dir):
    out_dir = os.path.join(out_dir, PREFIX) if PREFIX else out_dir
    files = [os.path.join(out_dir, model.name + "Model.h"), os.path.join(out_dir, model.name + "Model.cpp")]
    for e in model.entities:
        files.append(os.path.join(out_dir, base_name(e) + ".h"))
        files.append(os.path.join(out_dir, base_name(e) + ".cpp"))
    return files


# Folder under the include root that the model's own headers live in ("Model/"), set by --prefix.
PREFIX = ""
PERSISTENCE = "Persistence/"

HEADER_NOTE = "// Generated by scripts/generate_model.py from {model}.model; do not edit.\n"


def model_function(model):
    return lower_camel(model.name) + "Model"


def entity_header(model, e, by_name):
    b = base_name(e)
    out = [HEADER_NOTE.format(model=model.name), "#pragma once\n\n",
           f'#include "{PERSISTENCE}FetchRequest.h"\n#include "{PERSISTENCE}ManagedObject.h"\n\n',
           "#include <QByteArray>\n#include <QDateTime>\n#include <QSet>\n#include <QString>\n\n",
           "class ManagedObjectContext;\n"]
    forward = sorted({e.class_name} | {by_name[r.destination].class_name for r in e.relationships})
    for c in forward:
        out.append(f"class {c};\n")
    out.append(f"\nclass {b} : public ManagedObject\n{{\npublic:\n")
    out.append(f"    {b}(const EntityDescription &entity, ManagedObjectContext *context);\n\n")
    out.append("    static QString entityName();\n")
    out.append("    static const EntityDescription &entityDescription();\n")
    out.append("    static FetchRequest fetchRequest();\n")
    out.append(f"    static {e.class_name} *insertNew(ManagedObjectContext &context);\n")
    if e.attributes:
        out.append("\n")
    for a in e.attributes:
        cpp, _, _, param = ATTRIBUTE_TYPES[a.type]
        out.append(f"    {cpp} {a.name}() const;\n")
        out.append(f"    void set{cap(a.name)}({param}value);\n" if param.endswith("&")
                   else f"    void set{cap(a.name)}({param} value);\n")
    for r in e.relationships:
        d = by_name[r.destination].class_name
        out.append("\n")
        if r.to_many:
            out.append(f"    QSet<{d} *> {r.name}() const;\n")
            out.append(f"    int {r.name}Count() const;\n")
            out.append(f"    void addTo{cap(r.name)}({d} *object);\n")
            out.append(f"    void removeFrom{cap(r.name)}({d} *object);\n")
            out.append(f"    void set{cap(r.name)}(const QSet<{d} *> &objects);\n")
        else:
            out.append(f"    {d} *{r.name}() const;\n")
            out.append(f"    void set{cap(r.name)}({d} *object);\n")
    out.append("\nprivate:\n")
    if e.attributes:
        out.append("    enum AttributeIndex {\n")
        for i, a in enumerate(e.attributes):
            out.append(f"        {cap(a.name)}Attribute = {i},\n")
        out.append("    };\n")
    if e.relationships:
        out.append("    enum RelationshipIndex {\n")
        for i, r in enumerate(e.relationships):
            out.append(f"        {cap(r.name)}Relationship = {i},\n")
        out.append("    };\n")
    out.append("};\n")
    return "".join(out)


def entity_source(model, e, by_name):
    b = base_name(e)
    includes = sorted({e.class_name} | {by_name[r.destination].class_name for r in e.relationships})
    out = [HEADER_NOTE.format(model=model.name), f'#include "{PREFIX}{b}.h"\n\n',
           f'#include "{PREFIX}{model.name}Model.h"\n#include "{PERSISTENCE}ManagedObjectContext.h"\n']
    for c in includes:
        out.append(f'#include "{PREFIX}{c}.h"\n')
    out.append("\n")
    out.append(f"{b}::{b}(const EntityDescription &entity, ManagedObjectContext *context)\n"
               f"    : ManagedObject(entity, context)\n{{\n}}\n\n")
    out.append(f"QString {b}::entityName()\n{{\n    return QStringLiteral(\"{e.name}\");\n}}\n\n")
    out.append(f"const EntityDescription &{b}::entityDescription()\n{{\n"
               f"    static const EntityDescription *const description = "
               f"{model_function(model)}().entity(QStringLiteral(\"{e.name}\"));\n"
               f"    return *description;\n}}\n\n")
    out.append(f"FetchRequest {b}::fetchRequest()\n{{\n    return FetchRequest(entityName());\n}}\n\n")
    out.append(f"{e.class_name} *{b}::insertNew(ManagedObjectContext &context)\n{{\n"
               f"    return static_cast<{e.class_name} *>(context.insertNewObject(entityDescription()));\n}}\n")
    for a in e.attributes:
        cpp, _, read, param = ATTRIBUTE_TYPES[a.type]
        sep = "" if param.endswith("&") else " "
        if a.type in SCALAR_TYPES:
            out.append(f"\n{cpp} {b}::{a.name}() const\n{{\n"
                       f"    return scalarValue<{cpp}>({cap(a.name)}Attribute);\n}}\n")
        else:
            out.append(f"\n{cpp} {b}::{a.name}() const\n{{\n"
                       f"    const QVariant &v = primitiveValueRef({cap(a.name)}Attribute);\n"
                       f"    return {read};\n}}\n")
        out.append(f"\nvoid {b}::set{cap(a.name)}({param}{sep}value)\n{{\n"
                   f"    setTypedValue({cap(a.name)}Attribute, value);\n}}\n")
    for r in e.relationships:
        d = by_name[r.destination].class_name
        idx = f"{cap(r.name)}Relationship"
        if r.to_many:
            out.append(f"\nQSet<{d} *> {b}::{r.name}() const\n{{\n    return castSet<{d}>({idx});\n}}\n")
            out.append(f"\nint {b}::{r.name}Count() const\n{{\n    return toManyCount({idx});\n}}\n")
            out.append(f"\nvoid {b}::addTo{cap(r.name)}({d} *object)\n{{\n    addToMany({idx}, object);\n}}\n")
            out.append(f"\nvoid {b}::removeFrom{cap(r.name)}({d} *object)\n{{\n"
                       f"    removeFromToMany({idx}, object);\n}}\n")
            out.append(f"\nvoid {b}::set{cap(r.name)}(const QSet<{d} *> &objects)\n{{\n"
                       f"    QList<ManagedObject *> list;\n    list.reserve(objects.size());\n"
                       f"    for (auto *o : objects)\n        list.append(o);\n"
                       f"    setToMany({idx}, list);\n}}\n")
        else:
            out.append(f"\n{d} *{b}::{r.name}() const\n{{\n    return static_cast<{d} *>(toOne({idx}));\n}}\n")
            out.append(f"\nvoid {b}::set{cap(r.name)}({d} *object)\n{{\n    setToOne({idx}, object);\n}}\n")
    return "".join(out)


def cpp_string(text):
    return "QStringLiteral(\"" + text + "\")"


def model_header(model):
    return (HEADER_NOTE.format(model=model.name) + f"#pragma once\n\n#include \"{PERSISTENCE}EntityDescription.h\"\n\n"
            f"// The {model.name} model: its entities, their properties and the classes that stand for them.\n"
            f"const ModelDescription &{model_function(model)}();\n")


def model_source(model):
    out = [HEADER_NOTE.format(model=model.name), f'#include "{PREFIX}{model.name}Model.h"\n\n']
    for e in model.entities:
        out.append(f'#include "{PREFIX}{e.class_name}.h"\n')
    out.append("\n#include <QtGlobal>\n\nnamespace {\n\n")
    out.append("ModelDescription *buildModel()\n{\n    auto *model = new ModelDescription;\n")
    out.append(f"    model->name = {cpp_string(model.name)};\n    model->version = {model.version};\n")
    for e in model.entities:
        out.append("    {\n        EntityDescription e;\n")
        out.append(f"        e.name = {cpp_string(e.name)};\n        e.className = {cpp_string(e.class_name)};\n")
        for a in e.attributes:
            enum = ATTRIBUTE_TYPES[a.type][1]
            out.append(f"        e.attributes.append(AttributeDescription{{{cpp_string(a.name)}, "
                       f"AttributeType::{enum}, -1, {'true' if a.indexed else 'false'}, "
                       f"{'true' if a.folded else 'false'}}});\n")
        for r in e.relationships:
            rel = (f"        {{\n            RelationshipDescription r;\n"
                   f"            r.name = {cpp_string(r.name)};\n"
                   f"            r.destinationName = {cpp_string(r.destination)};\n"
                   f"            r.inverseName = {cpp_string(r.inverse)};\n"
                   f"            r.toMany = {'true' if r.to_many else 'false'};\n"
                   f"            r.deleteRule = DeleteRule::{'Cascade' if r.cascade else 'Nullify'};\n"
                   + ("" if r.indexed else "            r.indexed = false;\n")
                   + f"            e.relationships.append(r);\n        }}\n")
            out.append(rel)
        out.append(f"        e.factory = [](const EntityDescription &entity, ManagedObjectContext *context)"
                   f" -> ManagedObject * {{\n            return new {e.class_name}(entity, context);\n        }};\n")
        out.append("        model->addEntity(std::move(e));\n    }\n")
    out.append("    const QString problem = model->finalize();\n")
    out.append(f"    if (!problem.isEmpty())\n        qFatal(\"{model.name} model: %s\", qPrintable(problem));\n")
    out.append("    return model;\n}\n\n} // namespace\n\n")
    out.append(f"const ModelDescription &{model_function(model)}()\n{{\n"
               f"    static const ModelDescription *const model = buildModel();\n    return *model;\n}}\n")
    return "".join(out)


def write_file(path, text):
    # Always written, so the outputs are newer than the model and the build settles.
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    global PREFIX
    args = argv[1:]
    if len(args) >= 2 and args[0] == "--prefix":
        PREFIX = args[1]
        args = args[2:]
    listing = False
    if args and args[0] == "--list":
        listing = True
        args = args[1:]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    model_path, out_dir = args
    out_dir = os.path.abspath(out_dir)
    try:
        model = parse(model_path)
    except ModelError as error:
        print(f"generate_model.py: error: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"generate_model.py: error: cannot read {model_path}: {error.strerror}", file=sys.stderr)
        return 1
    files = outputs(model, out_dir)
    if listing:
        print("\n".join(files))
        return 0
    os.makedirs(os.path.dirname(files[0]), exist_ok=True)
    by_name = {e.name: e for e in model.entities}
    write_file(files[0], model_header(model))
    write_file(files[1], model_source(model))
    for i, e in enumerate(model.entities):
        write_file(files[2 + 2 * i], entity_header(model, e, by_name))
        write_file(files[3 + 2 * i], entity_source(model, e, by_name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
