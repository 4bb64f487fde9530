// The protocol's OpenAPI description (docs/openapi.yaml), read for checking real answers:
// each answer must have a status the document lists for its operation, and a body that its
// schema accepts, in JSON Schema draft 2020-12 as OpenAPI 3.1 uses it.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { Ajv2020, type ValidateFunction } from "ajv/dist/2020.js";
import addFormats from "ajv-formats";
import { parse } from "yaml";

export const documentPath = resolve("docs/openapi.yaml");

type JsonObject = { [key: string]: unknown };
const METHODS = ["get", "put", "post", "delete", "options", "head", "patch", "trace"];

export interface Operation {
  method: string;
  path: string;
  operation: JsonObject;
}

export function readDocument(): JsonObject {
  return parse(readFileSync(documentPath, "utf8")) as JsonObject;
}

export function operationsOf(document: JsonObject): Operation[] {
  const paths = document.paths as Record<string, JsonObject>;
  return Object.entries(paths).flatMap(([path, item]) =>
    METHODS.filter((m) => item[m]).map((m) => ({
      method: m.toUpperCase(),
      path,
      operation: item[m] as JsonObject,
    })),
  );
}

function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// "#/components/schemas/X" -> "protocol#/$defs/X", so that the component schemas form one
// JSON Schema document that Ajv compiles in strict mode.
function rewriteRefs(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(rewriteRefs);
  if (!isObject(value)) return value;
  const out: JsonObject = {};
  for (const [key, member] of Object.entries(value)) {
    out[key] =
      key === "$ref" && typeof member === "string"
        ? member.replace("#/components/schemas/", "protocol#/$defs/")
        : rewriteRefs(member);
  }
  return out;
}

// A closed copy of the schemas: every object schema refuses members it does not name, so that
// a member the service sends but the document leaves out fails the check.
function closeObjects(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(closeObjects);
  if (!isObject(value)) return value;
  const out: JsonObject = {};
  for (const [key, member] of Object.entries(value)) out[key] = closeObjects(member);
  if (
    (out.type === "object" || isObject(out.properties)) &&
    !("additionalProperties" in out) &&
    !("unevaluatedProperties" in out)
  ) {
    out.unevaluatedProperties = false;
  }
  return out;
}

export function schemaValidator(document: JsonObject, closed: boolean) {
  const ajv = new Ajv2020({ strict: true, allErrors: true });
  addFormats(ajv);
  const components = document.components as JsonObject;
  const defs = rewriteRefs(components.schemas);
  ajv.addSchema({ $id: "protocol", $defs: closed ? closeObjects(defs) : defs });
  const cache = new Map<string, ValidateFunction>();
  return (schema: unknown): ValidateFunction => {
    const key = JSON.stringify(schema);
    let validate = cache.get(key);
    if (!validate) {
      const prepared = rewriteRefs(schema);
      validate = ajv.compile(
        closed ? (closeObjects(prepared) as JsonObject) : (prepared as JsonObject),
      );
      cache.set(key, validate);
    }
    return validate;
  };
}

function resolveRef<T>(document: JsonObject, value: unknown): T {
  if (isObject(value) && typeof value.$ref === "string" && value.$ref.startsWith("#/")) {
    let target: unknown = document;
    for (const part of value.$ref.slice(2).split("/")) target = (target as JsonObject)[part];
    return target as T;
  }
  return value as T;
}

export interface Answer {
  method: string;
  url: URL;
  status: number;
  contentType: string | null;
  text: string;
}

/** Checks answers against the document and remembers which operations and statuses were seen. */
export class ProtocolChecker {
  readonly document = readDocument();
  readonly operations = operationsOf(this.document);
  readonly seen = new Set<string>();
  private readonly validator = schemaValidator(this.document, true);

  /** The documented operation an answer belongs to, by method and path. */
  operationFor(method: string, url: URL, base: string): Operation | undefined {
    const path = url.pathname.slice(new URL(base).pathname.length);
    return this.operations.find((op) => {
      if (op.method !== method) return false;
      const pattern = new RegExp(`^${op.path.replace(/\{[^}]+\}/g, "[^/]+")}$`);
      return pattern.test(path);
    });
  }

  /** Problems with the answer, as texts; none when it conforms. */
  check(answer: Answer, base: string): string[] {
    const where = `${answer.method} ${answer.url.pathname}${answer.url.search} -> ${answer.status}`;
    const op = this.operationFor(answer.method, answer.url, base);
    if (!op) return [`${where}: the document has no such operation`];
    const responses = op.operation.responses as JsonObject;
    const response = resolveRef<JsonObject | undefined>(this.document, responses[answer.status]);
    if (!response) return [`${where}: status ${answer.status} is not listed for ${op.path}`];
    this.seen.add(`${op.method} ${op.path} ${answer.status}`);

    const content = response.content as JsonObject | undefined;
    if (!content) {
      return answer.text === "" ? [] : [`${where}: the document lists no body, got ${answer.text}`];
    }
    const media = content["application/json"] as JsonObject | undefined;
    if (!media) return [`${where}: the document lists no JSON body`];
    if (!answer.contentType?.startsWith("application/json")) {
      return [`${where}: content type ${answer.contentType}, want application/json`];
    }
    let body: unknown;
    try {
      body = JSON.parse(answer.text);
    } catch {
      return [`${where}: the body is not JSON: ${answer.text.slice(0, 200)}`];
    }
    const validate = this.validator(media.schema);
    if (validate(body)) return [];
    return (validate.errors ?? []).map(
      (e) => `${where}: ${e.instancePath || "(body)"} ${e.message} ${JSON.stringify(e.params)}`,
    );
  }
}
