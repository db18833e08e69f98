// Offers the model switch in the palette while a document is open.
import { useCommandContribution } from '../../command-palette/contributions';
import { aiModelCommands } from './modelCommand';

export function useAiModelCommand(enabled: boolean): void {
  useCommandContribution('ai.model', (ctx) => aiModelCommands(ctx.t), enabled);
}
