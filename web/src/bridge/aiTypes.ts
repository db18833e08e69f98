// Records of the AI commands, as the backend reads and answers them.

export type ProviderKind =
  | 'ollama'
  | 'lmstudio'
  | 'openai_compatible_local'
  | 'openai_compatible_cloud'
  | 'anthropic'
  | 'openrouter';

/** What the backend needs of a connection; it takes exactly these members. */
export interface ConnectionRef {
  id: string;
  kind: ProviderKind;
  baseUrl: string;
}

export interface ChatMessage {
  role: string;
  content: string;
}

export interface ChatRequest {
  model: string;
  messages: ChatMessage[];
  temperature?: number | null;
  maxTokens?: number | null;
}

export interface ProbeResult {
  reachable: boolean;
  modelCount: number;
  models: string[];
  support: 'compatible' | 'tested';
}

export interface ModelPricing {
  prompt: number;
  completion: number;
  batchPrompt: number | null;
  batchCompletion: number | null;
}

export type LimitsSource =
  | 'loaded'
  | 'unavailable'
  | 'not_loaded'
  | 'ambiguous'
  | 'provider'
  | 'catalog'
  | 'not_listed'
  | 'unsupported';

export interface ModelLimits {
  contextTokens: number | null;
  maxOutputTokens: number | null;
  model: string | null;
  source: LimitsSource;
  pricing: ModelPricing | null;
}

export type StreamEvent =
  | { type: 'delta'; text: string }
  | { type: 'progress'; phase: 'waiting' | 'reasoning' | 'writing'; reasoningChars: number }
  | { type: 'done'; finishReason: string | null; inputTokens: number | null; outputTokens: number | null }
  | { type: 'error'; code: string; message: string };

export interface BatchReceipt {
  batchId: string;
  status: string;
}

export interface BatchStatus {
  status: string;
  total: number;
  completed: number;
  failed: number;
  text: string | null;
  finishReason: string | null;
  inputTokens: number | null;
  outputTokens: number | null;
  cost: number | null;
  error: { code: string; message: string } | null;
}
